/*
 * Finds the bundle the filter's own code lies in, opens the windows library inside it and passes
 * that library's install function a table of the filter's functions. KVLoadWindowsModule is the
 * way in: it checks for a display on each call, then runs LoadAndInstall once and answers with the
 * stored result from then on.
 */
#include "KVWindowsModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "FilterPluginMain.h"
#include "KVFilterLaunchProxy.h"
#include "KVProDialogWindows.h"
#include "KVWizardDialogWindows.h"
#include "ZarvelBundle.h"
#include "ZarvelDialogPresenter.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

// A variable that is set to an empty string counts as not set.
bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

int LoadAndInstall()
{
    const std::optional<ZarvelBundle> bundle = ZarvelBundle::ContainingAddress(reinterpret_cast<const void*>(&KVLoadWindowsModule));
    if (!bundle) {
        ZarvelErrors::LogEntry("KVLoadWindowsModule> the filter lies in no bundle\n");
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    // By absolute path from the filter's own bundle only.
    const std::string path = bundle->ContentsPath() + "/Linux/" + kWindowsModuleFile;
    // RTLD_NOW makes an unresolved symbol fail here, where it is logged, and not at a later call.
    // RTLD_LOCAL keeps the module's symbols out of the lookup for libraries loaded afterwards.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        ZarvelErrors::LogEntry("KVLoadWindowsModule> %s\n", dlerror());
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    const auto install = reinterpret_cast<KVWindowsInstallEntry>(dlsym(module, kWindowsInstallSymbol));
    if (install == nullptr) {
        ZarvelErrors::LogEntry("KVLoadWindowsModule> %s has no %s\n", path.c_str(), kWindowsInstallSymbol);
        return ZARVEL_LOGGED(kZarvelMissingObject);
    }
    // The table lives on this stack frame, so its address is good only until install returns.
    KVWindowsInstallers installers;
    installers.installProDialog = &KVProDialogWindows::InstallInteractive;
    installers.installedServices = &KVFilterServices::Installed;
    installers.installServices = &KVFilterServices::Install;
    installers.installPresenter = &ZarvelDialogPresenter::Install;
    installers.setModifierKeysProvider = &ZarvelUtils::setModifierKeysProvider;
    installers.installWizardDialog = &KVWizardDialogWindows::InstallInteractive;
    installers.showWelcomePage = &ShowWelcomeDialog;
    // Reads the global when called, so the windows get the value of that moment and not of the
    // install.
    installers.hostVersion = [] { return gFilterHostVersion; };
    // The module stays loaded: the windows it installed are its code.
    return install(&installers);
}

} // namespace

bool KVHasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

int KVLoadWindowsModule()
{
    if (!KVHasDisplay())
        return kZarvelMissingObject;
    // The static keeps a failure as well as a success, so a failed load is not tried again. The
    // display check comes before it, so an answer without a display is not stored.
    static const int status = LoadAndInstall();
    return status;
}
