// The batch windows module: the one entry through which the automation
// plug-in hands over the install function of its own slot
// (KVBatchWindowsModule.h).
#include <memory>

#include "KVBatchWindowsModule.h"
#include "Kalvane_BatchDialogQt.h"
#include "Kalvane_BatchPanelsQt.h"
#include "ZarvelEventCodes.h"
#include "ZarvelQtApplication.h"
#include "ZarvelToolbox.h"

extern "C" __attribute__((visibility("default"))) int KalvaneBatchWindowsInstall(
    const KVBatchWindowsInstallers* installers)
{
    if (installers == nullptr || installers->version != KVBatchWindowsInstallers::kVersion ||
        installers->installWindows == nullptr)
        return kZarvelBadArgument;
    if (!ZarvelQtApplication::Ensure())
        return kZarvelInvalidState;
    KVBatchWindows windows;
    windows.makeDialog = []() -> std::unique_ptr<Kalvane_BatchDialogWindow> { return Kalvane_BatchDialogQt::Make(); };
    windows.makePanels = []() -> std::unique_ptr<KVBatchPanels> { return std::make_unique<Kalvane_BatchPanelsQt>(); };
    windows.showAbout = [](const char* bundleIdentifier, const char* stringsTable) {
        zarvelAboutProduct(bundleIdentifier, stringsTable);
    };
    installers->installWindows(std::move(windows));
    return 0;
}
