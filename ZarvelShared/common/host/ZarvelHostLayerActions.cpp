#include "ZarvelHostLayerActions.h"

#include <atomic>

namespace {
std::atomic<ZarvelHostLayerActions*> sActions{nullptr};
} // namespace

void ZarvelHostLayerActions::Install(ZarvelHostLayerActions* actions) { sActions.store(actions); }

ZarvelHostLayerActions* ZarvelHostLayerActions::Installed() { return sActions.load(); }
