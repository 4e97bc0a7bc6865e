/*
 * Fills in the missing controller factories of both work modes and installs the set again. Both
 * kinds of controller share one set of host callbacks, most of which lead back into the launch
 * code. The image is written through the filter record that is current at that moment.
 */
#include "KVFilterWorkModes.h"

#include "KVFilterLaunchProxy.h"
#include "KVFilterServices.h"
#include "KVProDialogController.h"
#include "KVProDialogWindows.h"
#include "KVWizardDialogController.h"
#include "KVWizardDialogWindows.h"
#include "SuiteHouse.h"
#include "ZarvelPSFilterIO.h"

namespace {

KVModeDialogHost FilterHost()
{
    KVModeDialogHost host;
    host.writeImage = [](ZarvelPSImageCache& image) {
        // Held elsewhere too, the rendered image stays whole.
        if (image.m_refCount.load() > 1)
            return ZarvelPSFilterIO::SetImage(&image, SuiteHouse::m_pFilterRecord);
        // Reached with a count of 1 or less, when nobody else needs the pixels; a count of 2 takes
        // the SetImage branch.
        return ZarvelPSFilterIO::HandOverImage(&image, SuiteHouse::m_pFilterRecord);
    };
    host.isSilent = &IsSilentPlay;
    host.alert = [](int code) {
        if (const KVFilterServices services = KVFilterServices::Installed(); services.doAlert)
            services.doAlert(code);
    };
    host.showProgress = [](const std::string& key) { ShowProgress(key.c_str()); };
    host.hideProgress = &HideProgress;
    host.showWelcome = &ShowWelcomeDialog;
    host.launchFile = &LaunchFile;
    return host;
}

} // namespace

void InstallWorkModeServices()
{
    KVFilterServices services = KVFilterServices::Installed();
    // With both factories present there is nothing to add, so the set is not installed again.
    if (services.makeProController && services.makeWizardController)
        return;
    if (!services.makeProController)
        services.makeProController = [] {
            // The window choice is made when the inner lambda runs, so it follows the call then
            // playing.
            return std::make_unique<KVProDialogController>(
                [] { return KVProDialogWindows::Make(IsSilentPlay()); }, FilterHost());
        };
    if (!services.makeWizardController)
        services.makeWizardController = [] {
            return std::make_unique<KVWizardDialogController>(
                [] { return KVWizardDialogWindows::Make(IsSilentPlay()); }, FilterHost());
        };
    KVFilterServices::Install(std::move(services));
}
