#pragma once

#include <memory>

#include "Kalvane_ProDialog.h"

// Which full-control window a run gets: the interactive window that the
// window layer installs (a Qt form), or the headless window for silent
// runs and whenever no interactive window is installed (a run without a
// display then cancels at once). Install on the main thread.
class KVProDialogWindows {
public:
    // An empty factory removes the interactive window. The one installed
    // before.
    static Kalvane_ProDialogFactory InstallInteractive(Kalvane_ProDialogFactory factory);
    static std::unique_ptr<Kalvane_ProDialog> Make(bool silent);
};
