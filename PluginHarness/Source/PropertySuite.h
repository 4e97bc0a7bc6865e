#pragma once

#include "ZarvelPluginInterface.h"

// The host's properties. Only the host version is offered: "8BIM"/"vers"
// answers kKalvaneHostVersionProperty (12.0.1; packed by the plug-ins as
// 0xC01, at which their version-gated features are on), or the version a
// test has the host report instead.
class PropertySuite {
public:
    static const PropertyProcs& Procs();  // for the filter record
    static const PSPropertySuite& Suite();

    // The version the host reports (as its "vers" property), here and in
    // its application descriptor; ReportVersion answers the one before.
    static uint32_t ReportedVersion();
    static uint32_t ReportVersion(uint32_t property);
};
