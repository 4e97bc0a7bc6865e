#pragma once

// Installs the work modes' models and controllers in the filter's
// services, each unless a controller factory of its mode is installed
// already (the tests' doubles): each controller gets its window from its
// mode's window choice (the headless one while the call plays silently)
// and writes its result through the current host call's filter record.
void InstallWorkModeServices();
