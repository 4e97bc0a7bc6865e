#pragma once

#include <functional>
#include <memory>

#include "ZarvelInstallSlot.h"

// Which window of a work mode a run gets: the headless window for silent
// runs, else the interactive window that the window layer installs (a Qt
// form); none when no interactive window is installed, so that such a run
// fails to start rather than cancelling unseen. Install on the main
// thread.
template <class Window, class Headless>
class KVModeDialogWindows {
public:
    using Factory = std::function<std::unique_ptr<Window>()>;

    // An empty factory removes the interactive window. The one installed
    // before.
    static Factory InstallInteractive(Factory factory) { return Interactive().Install(std::move(factory)); }
    // Null when no window can be made.
    static std::unique_ptr<Window> Make(bool silent)
    {
        if (silent)
            return std::make_unique<Headless>();
        const Factory factory = Interactive().Current();
        return factory ? factory() : nullptr;
    }

private:
    static ZarvelInstallSlot<Factory>& Interactive()
    {
        static ZarvelInstallSlot<Factory> slot;
        return slot;
    }
};
