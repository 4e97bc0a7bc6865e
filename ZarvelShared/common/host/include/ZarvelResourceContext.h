#pragma once

#include <string>

#include "ZarvelExport.h"

// The stand-in for the current resource file of a plug-in host: the
// resources folder that resource look-ups of the running call prefer. A
// stub opens its inner bundle's resources around each forwarded call and
// makes the remembered context current again afterwards, whatever the
// inner plug-in left current.
class ZARVEL_EXPORT ZarvelResourceContext {
public:
    // The current resources folder (empty: none).
    static std::string Current();
    static void SetCurrent(const std::string& resourcesFolder);

    // Opens a bundle's resources: it becomes current; answers a reference
    // number for Close (0 when the folder does not exist).
    static int Open(const std::string& resourcesFolder);
    // Closes what Open answered; the current context is left as it is.
    static void Close(int reference);
    // Whether an opened reference is still open.
    static bool IsOpen(int reference);
};
