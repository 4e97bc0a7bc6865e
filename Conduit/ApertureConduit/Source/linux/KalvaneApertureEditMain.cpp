// The edit plug-in's entry: the presets window over the host's selected
// versions, with the Aperture builds of the automation plug-in and the
// filter stub from the bundle's own plug-ins folder.
#include <ctime>
#include <optional>
#include <string>

#include "KVApertureEditHost.h"
#include "ZKvaneApertureEdit.h"
#include "ZKvaneApertureEditWindowQt.h"
#include "ZKvaneApertureHarnessRuns.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelQtApplication.h"

namespace {

// Keys of the strings table: each value begins with "/" and is appended
// to the plug-ins folder as it is.
constexpr const char* kFilterName = "Filter Name";
constexpr const char* kAutomationName = "Automation Name";
constexpr const char* kInterfaceFile = "/ZKvaneApertureEdit.ui";

bool ManagerIsUsable(const KVApertureEditManager* manager)
{
    return manager != nullptr && manager->version == KVApertureEditManager::kVersion &&
           manager->selectedVersionCount != nullptr && manager->pathOfEditableFile != nullptr &&
           manager->endEditSession != nullptr && manager->cancelEditSession != nullptr;
}

void WriteLaunchLine()
{
    const std::time_t now = std::time(nullptr);
    char when[64] = "";
    ctime_r(&now, when);
    ZarvelErrors::ResetErrorLog(
        ("============ Kalvane Aperture Plug-in (Release) Launched " + std::string(when)).c_str());
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t KalvaneApertureEditRun(const KVApertureEditManager* manager)
{
    WriteLaunchLine();
    if (!ManagerIsUsable(manager)) {
        ZARVEL_LOG_EVENT(-1);
        return -1;
    }
    const std::optional<ZarvelBundle> bundle =
        ZarvelBundle::ContainingAddress(reinterpret_cast<const void*>(&KalvaneApertureEditRun));
    if (!bundle || !ZarvelQtApplication::Ensure()) {
        ZARVEL_LOG_EVENT(-1);
        manager->cancelEditSession(manager->context);
        return -1;
    }
    ZKvaneApertureHarnessRuns runs(bundle->BuiltInPlugInsPath() + ZKvaneApertureEdit::Localized(kAutomationName),
                                   bundle->BuiltInPlugInsPath() + ZKvaneApertureEdit::Localized(kFilterName));
    ZKvaneApertureEdit controller(*manager, runs);
    controller.beginEditSession();
    std::unique_ptr<ZKvaneApertureEditWindowQt> window =
        ZKvaneApertureEditWindowQt::Make(QString::fromStdString(bundle->ResourcesPath() + kInterfaceFile));
    if (!window) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        controller.endEditSessionWithCancel(true);
        return -1;
    }
    return controller.RunEditWindow(*window);
}
