#pragma once

#include <string>

struct KVFilterServices;

// Gives the launch code its dialogs for a run with windows: the launch
// progress window (KVLaunchProgressWindow) and the error alert
// (KVErrorDialog shown as a Qt window, titled with the plug-in's name).
// Window code (the tests, the edit command) fills the services with this
// and installs them; a silent run never calls it, so it never loads Qt.
// Also installs the Qt dialog presenter for the process.
void KVInstallLaunchDialogs(KVFilterServices& services, const std::string& pluginName);
