/*
 * Loads the batch windows' shared module from the plug-in's bundle, lets it install its windows
 * through a callback, and then publishes the batch command and the about window as automation
 * services. The order matters, since the services take showAbout from what is installed by then.
 * Failures come back as status codes, and the load is tried once per process.
 */
#include "KVBatchWindowsModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "KVAutomationServices.h"
#include "KVBatchDialogCommand.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

bool BatchDisplayIsSet()
{
    // A variable that is set but empty counts as no display.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return true;
    return false;
}

int LoadAndInstallBatchWindows()
{
    const std::optional<ZarvelBundle> bundle =
        ZarvelBundle::ContainingAddress(reinterpret_cast<const void*>(&KVLoadBatchWindowsModule));
    if (!bundle) {
        ZarvelErrors::LogEntry("KVLoadBatchWindowsModule> the automation plug-in lies in no bundle\n");
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    // By absolute path from the plug-in's own bundle only.
    const std::string path = bundle->ContentsPath() + "/Linux/" + kBatchWindowsModuleFile;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        ZarvelErrors::LogEntry("KVLoadBatchWindowsModule> %s\n", dlerror());
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    const auto install = reinterpret_cast<KVBatchWindowsInstallEntry>(dlsym(module, kBatchWindowsInstallSymbol));
    if (install == nullptr) {
        ZarvelErrors::LogEntry("KVLoadBatchWindowsModule> %s has no %s\n", path.c_str(), kBatchWindowsInstallSymbol);
        return ZARVEL_LOGGED(kZarvelMissingObject);
    }
    KVBatchWindowsInstallers installers;
    installers.installWindows = &KVBatchWindows::Install;
    // The module stays loaded: the windows it installed are its code.
    if (const int status = install(&installers); status != 0)
        return ZARVEL_LOGGED(status);
    // Changing a copy of the installed services and putting it back leaves their other members as
    // they were.
    KVAutomationServices services = KVAutomationServices::Installed();
    services.batch = &KVBatchDialogCommand::Shared();
    services.showAbout = KVBatchWindows::Installed().showAbout;
    KVAutomationServices::Install(std::move(services));
    return 0;
}

} // namespace

int KVLoadBatchWindowsModule()
{
    // Tested before the static below, so a missing display is not remembered and a later call can
    // still load the module.
    if (!BatchDisplayIsSet())
        return kZarvelMissingObject;
    // Initialised on the first call that gets here; later calls repeat that status, even a
    // failure.
    static const int status = LoadAndInstallBatchWindows();
    return status;
}
