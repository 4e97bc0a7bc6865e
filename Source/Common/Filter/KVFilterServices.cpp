/*
 * Keeps the one installed set of services in a function-local slot, which starts with default
 * model factories and no controllers, alert or windows.
 */
#include "KVFilterServices.h"

#include "KVProDialogModel.h"
#include "KVWizardDialogModel.h"
#include "ZarvelInstallSlot.h"

namespace {

KVFilterServices DefaultServices()
{
    KVFilterServices services;
    services.makeWizardModel = [] { return std::make_unique<KVWizardDialogModel>(); };
    services.makeProModel = [] { return std::make_unique<KVProDialogModel>(); };
    return services;
}

ZarvelInstallSlot<KVFilterServices>& Slot()
{
    static ZarvelInstallSlot<KVFilterServices> slot{DefaultServices()};
    return slot;
}

} // namespace

void KVFilterServices::Install(KVFilterServices services)
{
    // Empty model factories are replaced here, which lets the launch code call both without
    // testing them.
    if (!services.makeWizardModel)
        services.makeWizardModel = DefaultServices().makeWizardModel;
    if (!services.makeProModel)
        services.makeProModel = DefaultServices().makeProModel;
    Slot().Install(std::move(services));
}

KVFilterServices KVFilterServices::Installed() { return Slot().Current(); }
