#pragma once

#include "KVBatchWindows.h"

// The batch command's windows: a module of the automation plug-in's own
// bundle (Contents/Linux/libKalvaneBatchWindows.so) holding the Qt dialog
// and panels. The plug-in loads it only for a run with windows on a
// display and hands it the install function of its own slot: whatever the
// module installed in a copy of its own the plug-in would never see. The
// module's windows reach the plug-in's controller through interfaces only.
struct KVBatchWindowsInstallers {
    static constexpr int kVersion = 1;
    int version = kVersion;
    void (*installWindows)(KVBatchWindows windows) = nullptr;
};

// The module's one export: installs its windows through the installers
// (making the Qt application when the process has none); 0 or the failing
// code.
using KVBatchWindowsInstallEntry = int (*)(const KVBatchWindowsInstallers* installers);
inline constexpr const char* kBatchWindowsModuleFile = "libKalvaneBatchWindows.so";
inline constexpr const char* kBatchWindowsInstallSymbol = "KalvaneBatchWindowsInstall";

// Loads the module beside the plug-in, lets it install its windows and
// installs the batch command with windows, once per process. 0; 1003
// without a display (nothing is loaded), or the code of the load or the
// install (logged).
int KVLoadBatchWindowsModule();
