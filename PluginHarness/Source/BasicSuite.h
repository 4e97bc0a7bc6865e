#pragma once

#include "ZarvelPluginInterface.h"

// The basic suite through which plug-ins acquire every other suite by name
// and version. Names compare exactly; each name accepts versions up to its
// own limit, and any name asked for at a version above 1 that no earlier
// row accepted is refused. A suite whose record is not provided answers
// "P!Fd" like an unknown one.
class BasicSuite {
public:
    static SPBasicSuite* Procs();

    // The record a name hands out from now on. Answers false for a name the
    // host does not offer.
    static bool Provide(const char* name, const void* record);

    [[nodiscard]] static SPErr AcquireSuite(const char* name, int32_t version, const void** suite);
};
