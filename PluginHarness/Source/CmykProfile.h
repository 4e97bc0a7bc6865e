#pragma once

#include "LcmsHandles.h"

// The CMYK press the emulated host converts to and from: a standard
// coated-paper profile when the system has one installed, else a profile
// built in code.
class CmykProfile {
public:
    // The first readable CMYK output profile of the standard places, else
    // Synthetic().
    static LcmsProfile Standard();
    // The profile file at the path when it is a CMYK profile, else none.
    static LcmsProfile FromFile(const char* path);
    // Inks over sRGB: each ink a subtractive filter on its own primary with
    // a dot-gain curve, black generated from the grey component (GCR) with
    // a total-ink limit.
    static LcmsProfile Synthetic();
};
