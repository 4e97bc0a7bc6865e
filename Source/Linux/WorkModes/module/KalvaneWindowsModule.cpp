// The filter's windows module: the one entry through which the filter
// hands over the install functions of its own slots (KVWindowsModule.h).
#include <memory>

#include "KVFilterServices.h"
#include "KVLaunchDialogs.h"
#include "KVToolboxGlue.h"
#include "KVWelcomeChooserService.h"
#include "KVWindowsModule.h"
#include "Kalvane_MenuHelper.h"
#include "Kalvane_ProDialogQt.h"
#include "Kalvane_WizardDialogQt.h"
#include "ZarvelEventCodes.h"
#include "ZarvelQtApplication.h"
#include "ZarvelQtDialogPresenter.h"

extern "C" __attribute__((visibility("default"))) int KalvaneWindowsInstall(const KVWindowsInstallers* installers)
{
    if (installers == nullptr || installers->version != KVWindowsInstallers::kVersion ||
        installers->installProDialog == nullptr || installers->installedServices == nullptr ||
        installers->installServices == nullptr || installers->installPresenter == nullptr ||
        installers->setModifierKeysProvider == nullptr || installers->installWizardDialog == nullptr ||
        installers->hostVersion == nullptr)
        return kZarvelBadArgument;
    if (!ZarvelQtApplication::Ensure())
        return kZarvelInvalidState;
    // The windows' menus follow the host the filter runs in.
    Kalvane_MenuHelper::InstallHostVersionQuery(installers->hostVersion);
    installers->installProDialog([]() -> std::unique_ptr<Kalvane_ProDialog> { return Kalvane_ProDialogQt::Make(); });
    installers->installWizardDialog(
        []() -> std::unique_ptr<Kalvane_WizardDialog> { return Kalvane_WizardDialogQt::Make(); });
    KVFilterServices services = installers->installedServices();
    KVInstallLaunchDialogs(services, "Kalvane");
    if (!services.welcomePage)
        services.welcomePage = &KVShowToolboxWelcomePage;
    if (!services.scheduledUpdateCheck)
        services.scheduledUpdateCheck = [] { static_cast<void>(DoCheckUpdate(false)); };
    if (!services.makeWelcomeChooser)
        KVInstallWelcomeChooser(services, installers->showWelcomePage);
    installers->installServices(std::move(services));
    static ZarvelQtDialogPresenter presenter;
    installers->installPresenter(&presenter);
    // The preview's tools read the held keys through the filter's copy.
    installers->setModifierKeysProvider(&ZarvelQtApplication::HeldModifierKeys);
    return 0;
}
