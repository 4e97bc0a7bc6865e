/*
 * Adds a factory for the full-control controller to the installed services. The controllers it
 * makes reach the host through a set of callbacks. These look up the filter record and the
 * services when they are called, so they follow the current host call.
 */
#include "KVFilterProMode.h"

#include "KVFilterLaunchProxy.h"
#include "KVFilterServices.h"
#include "KVProDialogController.h"
#include "KVProDialogWindows.h"
#include "SuiteHouse.h"
#include "ZarvelPSFilterIO.h"

namespace {

bool IsSilentCall()
{
    const FilterRecord* record = SuiteHouse::m_pFilterRecord;
    const bool silentPlay = record != nullptr && record->descriptorParameters != nullptr &&
                            record->descriptorParameters->playInfo == kPlayOptionSilent;
    return silentPlay || DoNotShowUI();
}

KVProDialogHost FilterHost()
{
    KVProDialogHost host;
    host.writeImage = [](const ZarvelPSImageCache& image) {
        return ZarvelPSFilterIO::SetImage(&image, SuiteHouse::m_pFilterRecord);
    };
    host.isSilent = &IsSilentCall;
    host.alert = [](int code) {
        if (const KVFilterServices services = KVFilterServices::Installed(); services.doAlert)
            services.doAlert(code);
    };
    host.hideProgress = [] {
        if (const KVFilterServices services = KVFilterServices::Installed(); services.progress)
            services.progress->Hide();
    };
    host.showWelcome = &ShowWelcomeDialog;
    host.launchFile = &LaunchFile;
    return host;
}

} // namespace

void InstallProModeServices()
{
    // Works on a copy of the whole set and installs it again, so the other services are kept.
    KVFilterServices services = KVFilterServices::Installed();
    if (services.makeProController)
        return;
    services.makeProController = [] {
        // Silence is asked when the window is made, not at installation, so one factory serves
        // both silent and display calls.
        return std::make_unique<KVProDialogController>([] { return KVProDialogWindows::Make(IsSilentCall()); },
                                                       FilterHost());
    };
    KVFilterServices::Install(std::move(services));
}
