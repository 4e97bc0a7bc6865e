/*
 * Chooses the pro dialog for a run: an installed factory builds it unless the run is silent, and
 * the headless dialog serves otherwise.
 */
#include "KVProDialogWindows.h"

#include "Kalvane_ProDialogHeadless.h"
#include "ZarvelInstallSlot.h"

namespace {

ZarvelInstallSlot<Kalvane_ProDialogFactory>& Interactive()
{
    // Built on first use, so installing works even during static initialisation.
    static ZarvelInstallSlot<Kalvane_ProDialogFactory> slot;
    return slot;
}

} // namespace

Kalvane_ProDialogFactory KVProDialogWindows::InstallInteractive(Kalvane_ProDialogFactory factory)
{
    return Interactive().Install(std::move(factory));
}

std::unique_ptr<Kalvane_ProDialog> KVProDialogWindows::Make(bool silent)
{
    if (!silent)
        if (const Kalvane_ProDialogFactory factory = Interactive().Current())
            return factory();
    return std::make_unique<Kalvane_ProDialogHeadless>();
}
