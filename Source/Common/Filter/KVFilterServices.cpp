#include "KVFilterServices.h"

#include "KVProDialogModel.h"
#include "KVWizardDialogModel.h"

namespace {

KVFilterServices DefaultServices()
{
    KVFilterServices services;
    services.makeWizardModel = [] { return std::make_unique<KVWizardDialogModel>(); };
    services.makeProModel = [] { return std::make_unique<KVProDialogModel>(); };
    return services;
}

KVFilterServices& Slot()
{
    static KVFilterServices services = DefaultServices();
    return services;
}

} // namespace

void KVFilterServices::Install(KVFilterServices services)
{
    if (!services.makeWizardModel)
        services.makeWizardModel = DefaultServices().makeWizardModel;
    if (!services.makeProModel)
        services.makeProModel = DefaultServices().makeProModel;
    Slot() = std::move(services);
}

KVFilterServices& KVFilterServices::Installed() { return Slot(); }
