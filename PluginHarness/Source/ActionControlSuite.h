#pragma once

#include "ZarvelPluginInterface.h"

// The action control suite of the host: plays events and answers queries
// through the current HostEventTarget, and turns string ids into event ids.
class ActionControlSuite {
public:
    static const PSActionControlProcs& Procs();

    // The type id of a string id: first the event strings of the loaded
    // entries, then the host's own ids (those the plug-ins' action
    // functions look up, TypeIDToStringID's too); 0 when neither knows it.
    static DescriptorTypeID TypeIDOfStringID(const char* stringID);

    // Adds the version the host reports (PropertySuite) to the
    // application's descriptor, as its "hostVersion" object of major,
    // minor and fix numbers: the plug-ins gate their panels on it.
    static void PutHostVersion(PIActionDescriptor application);

    // Whether the host answers a query with this reference.
    [[nodiscard]] static bool IsHostQuery(const struct ActionReferenceRecord& reference);
};
