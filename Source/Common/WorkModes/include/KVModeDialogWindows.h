#pragma once

#include <functional>
#include <memory>

#include "ZarvelInstallSlot.h"

// Which window of a work mode a run gets: the interactive window that the
// window layer installs (a Qt form), or the headless window for silent
// runs and whenever no interactive window is installed (a run without a
// display then cancels at once). Install on the main thread.
template <class Window, class Headless>
class KVModeDialogWindows {
public:
    using Factory = std::function<std::unique_ptr<Window>()>;

    // An empty factory removes the interactive window. The one installed
    // before.
    static Factory InstallInteractive(Factory factory) { return Interactive().Install(std::move(factory)); }
    static std::unique_ptr<Window> Make(bool silent)
    {
        if (!silent)
            if (const Factory factory = Interactive().Current())
                return factory();
        return std::make_unique<Headless>();
    }

private:
    static ZarvelInstallSlot<Factory>& Interactive()
    {
        static ZarvelInstallSlot<Factory> slot;
        return slot;
    }
};
