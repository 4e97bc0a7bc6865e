/*
 * Supplies the bridge's Linux services, passing the lock, programs and file watches straight to
 * their helpers. The palette and the alerts hold the logic: both check for a display and then for
 * the Qt application before any widget is made, because Qt ends a process whose display it cannot
 * reach.
 */
#include "KvaneLinuxPlatform.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

#include "Kalvane_MainPalette.h"
#include "KvaneInotifyWatch.h"
#include "KvanePaletteController.h"
#include "KvaneProcessRunner.h"
#include "KvaneSingleInstance.h"
#include "ZarvelErrors.h"
#include "ZarvelQtApplication.h"

bool KvaneLinuxPlatform::HasDisplay()
{
    // A variable set to empty text counts as not set.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return true;
    return false;
}

int KvaneLinuxPlatform::EnforceSingleAppInstance()
{
    return KvaneSingleInstance::Enforce(KvaneSingleInstance::LockPath());
}

int KvaneLinuxPlatform::ShowPalette(KvanePaletteModel& model)
{
    if (!HasDisplay()) {
        std::fputs("KvanePalette: the palette needs a display (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        return ZARVEL_LOGGED(kZarvelMissingObject);
    }
    if (!ZarvelQtApplication::Ensure())
        return ZARVEL_LOGGED(kZarvelMissingObject);
    Kalvane_MainPalette window(model);
    // Returned without logging here, since the window logs its own loading failure.
    if (!window.IsLoaded())
        return kZarvelMissingFile;
    // Controller and window need each other, so the window is built first and given its handler
    // afterwards. The refresh comes before doModal, which does not return until the palette
    // closes.
    KvanePaletteController controller(model, window);
    window.setEventHandler(&controller);
    controller.RefreshFromModel();
    return window.doModal();
}

void KvaneLinuxPlatform::ShowAlert(const std::string& title, const std::string& text)
{
    // Printed first, so the text gets out even when no message box can be shown.
    std::fprintf(stderr, "KvanePalette: %s: %s\n", title.c_str(), text.c_str());
    if (HasDisplay() && ZarvelQtApplication::Ensure())
        QMessageBox::warning(nullptr, QString::fromStdString(title), QString::fromStdString(text));
}

KvaneProgramOutcome KvaneLinuxPlatform::RunProgram(const std::vector<std::string>& arguments)
{
    return KvaneRunProgram(arguments);
}

std::unique_ptr<KvaneFileWatch> KvaneLinuxPlatform::WatchFile(const std::string& path)
{
    return KvaneInotifyWatch::Open(path);
}
