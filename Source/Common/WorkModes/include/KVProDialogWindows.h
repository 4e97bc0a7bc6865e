#pragma once

#include <memory>

#include "Kalvane_ProDialog.h"

// Which full-control window a run gets: the headless window for silent
// runs, else the interactive window that the window layer installs (a Qt
// form); none when no interactive window is installed, so that such a run
// fails to start rather than cancelling unseen. Install on the main
// thread.
class KVProDialogWindows {
public:
    // An empty factory removes the interactive window. The one installed
    // before.
    static Kalvane_ProDialogFactory InstallInteractive(Kalvane_ProDialogFactory factory);
    // Null when no window can be made.
    static std::unique_ptr<Kalvane_ProDialog> Make(bool silent);
};
