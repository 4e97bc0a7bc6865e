#pragma once

#include <cstdint>
#include <vector>

#include "ZarvelExport.h"

// The host program's own windows as a plug-in may hide them around its
// dialog. The host (kalvane's window layer) installs one; without it there
// is nothing to hide. Windows are opaque identifiers of the host's.
class ZARVEL_EXPORT ZarvelHostWindows {
public:
    using Window = uintptr_t;
    virtual ~ZarvelHostWindows() = default;

    // The application's windows, front to back.
    virtual std::vector<Window> FrontToBack() const = 0;
    virtual bool IsVisible(Window window) const = 0;
    // The main window, or 0 when there is none.
    virtual Window MainWindow() const = 0;
    virtual bool IsNormalLevel(Window window) const = 0;
    virtual void OrderOut(Window window) = 0;
    virtual void OrderFront(Window window) = 0;
    virtual void MakeKeyAndOrderFront(Window window) = 0;

    // The process's host windows, or null; the caller keeps ownership.
    static void Install(ZarvelHostWindows* windows);
    static ZarvelHostWindows* Installed();
};
