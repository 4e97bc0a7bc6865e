/*
 * Holds the current basic suite in an atomic pointer, null until set.
 */
#include "ZarvelHostSuite.h"

#include <atomic>

namespace {
std::atomic<SPBasicSuite*> sBasic{nullptr};
} // namespace

void ZarvelHostBasicSuite::Set(SPBasicSuite* basic) { sBasic.store(basic); }

SPBasicSuite* ZarvelHostBasicSuite::Get() { return sBasic.load(); }
