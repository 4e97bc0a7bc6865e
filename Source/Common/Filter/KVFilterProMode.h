#pragma once

// Installs the full-control mode's model and controller in the filter's
// services, unless a controller factory is installed already (the tests'
// doubles): the controller gets its window from KVProDialogWindows (the
// headless one while the call plays silently) and writes its result
// through the current host call's filter record.
void InstallProModeServices();
