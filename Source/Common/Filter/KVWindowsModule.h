#pragma once

#include <cstdint>

#include "KVFilterServices.h"
#include "Kalvane_ProDialog.h"
#include "Kalvane_WizardDialog.h"
#include "ZarvelUtils.h"

class ZarvelDialogPresenter;

// The filter's windows: a module of the filter's own bundle
// (Contents/Linux/libKalvaneWindows.so) holding the Qt windows. The filter
// loads it only for a run with windows on a display, and hands it the
// install functions of the filter's own process-wide slots: the module
// links its own copy of the work modes, and whatever it installed in that
// copy the filter would never see.
struct KVWindowsInstallers {
    static constexpr int kVersion = 3;
    int version = kVersion;
    Kalvane_ProDialogFactory (*installProDialog)(Kalvane_ProDialogFactory factory) = nullptr;
    KVFilterServices (*installedServices)() = nullptr;
    void (*installServices)(KVFilterServices services) = nullptr;
    ZarvelDialogPresenter* (*installPresenter)(ZarvelDialogPresenter* presenter) = nullptr;
    void (*setModifierKeysProvider)(ZarvelUtils::ModifierKeysProvider provider) = nullptr;
    Kalvane_WizardDialogFactory (*installWizardDialog)(Kalvane_WizardDialogFactory factory) = nullptr;
    // The filter's welcome page (its title, page and stored flag), which
    // the welcome chooser's getting-started button shows.
    void (*showWelcomePage)() = nullptr;
    // The host's version as the filter read it from the host (packed), for
    // the windows' menus.
    uint32_t (*hostVersion)() = nullptr;
};

// The module's one export: installs its windows through the installers
// (making the Qt application when the process has none); 0 or the failing
// code.
using KVWindowsInstallEntry = int (*)(const KVWindowsInstallers* installers);
inline constexpr const char* kWindowsModuleFile = "libKalvaneWindows.so";
inline constexpr const char* kWindowsInstallSymbol = "KalvaneWindowsInstall";

// Whether the process can show windows: $DISPLAY or $WAYLAND_DISPLAY set.
bool KVHasDisplay();

// Loads the module beside the filter and lets it install its windows,
// once per process. 0; 1003 without a display (nothing is loaded), or the
// code of the load or the install (logged).
int KVLoadWindowsModule();
