#pragma once

#include "ZarvelPluginInterface.h"

// Hands the basic suite the records that live in the emulated host: the
// plug-ins and access suites of the loaded bundles, the buffer suite on
// the host's image memory and the colour-space suite. Idempotent.
class HostSuites {
public:
    static void Install();

    // The buffer suite: blocks of image memory within the host's space.
    static const PSBufferSuite1& BufferSuite();
};
