// The filter's windows module: the one entry through which the filter
// hands over the install functions of its own slots (KVWindowsModule.h).
#include <memory>

#include "KVFilterServices.h"
#include "KVLaunchDialogs.h"
#include "KVProAutoPress.h"
#include "KVWindowsModule.h"
#include "Kalvane_ProDialogQt.h"
#include "ZarvelEventCodes.h"
#include "ZarvelQtApplication.h"
#include "ZarvelQtDialogPresenter.h"

namespace {

// Until the welcome chooser is among the windows, a launch that would
// offer it starts in the full-control mode.
class KVStartInFullControl final : public KVWelcomeDialogController {
public:
    int Init() override { return 0; }
    int Run() override { return 1; }
    KVWelcomeChoice Choice() const override { return kWelcomeChoicePro; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int KalvaneWindowsInstall(const KVWindowsInstallers* installers)
{
    if (installers == nullptr || installers->version != KVWindowsInstallers::kVersion ||
        installers->installProDialog == nullptr || installers->installedServices == nullptr ||
        installers->installServices == nullptr || installers->installPresenter == nullptr ||
        installers->setModifierKeysProvider == nullptr)
        return kZarvelBadArgument;
    if (!ZarvelQtApplication::Ensure())
        return kZarvelInvalidState;
    installers->installProDialog([]() -> std::unique_ptr<Kalvane_ProDialog> {
        std::unique_ptr<Kalvane_ProDialogQt> window = Kalvane_ProDialogQt::Make();
        if (window)
            KVProAutoPress::ArmFromEnvironment(*window);
        return window;
    });
    KVFilterServices services = installers->installedServices();
    KVInstallLaunchDialogs(services, "Kalvane");
    if (!services.makeWelcomeChooser)
        services.makeWelcomeChooser = [] { return std::make_unique<KVStartInFullControl>(); };
    installers->installServices(std::move(services));
    static ZarvelQtDialogPresenter presenter;
    installers->installPresenter(&presenter);
    // The preview's tools read the held keys through the filter's copy.
    installers->setModifierKeysProvider(&ZarvelQtApplication::HeldModifierKeys);
    return 0;
}
