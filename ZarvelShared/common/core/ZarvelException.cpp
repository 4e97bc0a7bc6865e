#include "ZarvelException.h"

ZarvelException::~ZarvelException() = default;

const char* ZarvelException::what() const noexcept { return "ZarvelException"; }
