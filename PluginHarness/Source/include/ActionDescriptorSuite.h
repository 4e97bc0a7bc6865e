#pragma once

#include "ZarvelPluginInterface.h"

// The action descriptor suite of the host over ActionDescriptorRecord.
class ActionDescriptorSuite {
public:
    static const PSActionDescriptorProcs& Procs();
};
