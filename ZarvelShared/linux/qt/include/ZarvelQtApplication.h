#pragma once

#include "ZarvelExport.h"

// The Qt application that windows need. A plug-in runs inside a host that
// may have none: Ensure makes one on first use (it needs a display) and
// keeps it for the life of the process. It also hands the held modifier
// keys to the portable code (Alt is the option key, Ctrl the command key).
class ZARVEL_EXPORT ZarvelQtApplication {
public:
    // False when the process has a non-widget Qt application (logged).
    static bool Ensure();
    static void InstallModifierKeys();
    // The modifier keys held now, as the portable code counts them.
    static int HeldModifierKeys();
};
