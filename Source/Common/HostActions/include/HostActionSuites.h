#pragma once

#include "ZarvelPluginInterface.h"

// The host suites that the action functions call, each acquired from the
// stored basic suite on first use and kept until the basic suite changes
// (or the plug-in is unloaded). A suite that cannot be had throws
// HostSuiteUnavailable, which the functions report as -1.
class HostActionSuites {
public:
    // Stored by the entry point of the plug-in that carries the functions
    // before it calls any of them; none forgets every held suite.
    static void SetBasicSuite(SPBasicSuite* basic);

    static const PSActionDescriptorProcs& Descriptor();
    static const PSActionReferenceProcs& Reference();
    static const PSActionControlProcs& Control();
    static const ASZStringSuite& ZString();
    static const PSHandleSuite2& Handle();
};

struct HostSuiteUnavailable {
    const char* name;
};
