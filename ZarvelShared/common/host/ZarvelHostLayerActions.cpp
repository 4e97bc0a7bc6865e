/*
 * Keeps the installed layer-action implementation in a single slot; Install fills it and Installed
 * reads it.
 */
#include "ZarvelHostLayerActions.h"

#include "ZarvelInstallSlot.h"

namespace {
ZarvelInstallSlot<ZarvelHostLayerActions*> sActions;
} // namespace

void ZarvelHostLayerActions::Install(ZarvelHostLayerActions* actions) { sActions.Install(actions); }

ZarvelHostLayerActions* ZarvelHostLayerActions::Installed() { return sActions.Current(); }
