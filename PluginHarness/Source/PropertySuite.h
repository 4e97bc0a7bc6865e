#pragma once

#include "ZarvelPluginInterface.h"

// The host's properties. Only the host version is offered: "8BIM"/"vers"
// answers kKalvaneHostVersionProperty (12.0.1; packed by the plug-ins as
// 0xC01, at which their version-gated features are on).
class PropertySuite {
public:
    static const PropertyProcs& Procs();  // for the filter record
    static const PSPropertySuite& Suite();
};
