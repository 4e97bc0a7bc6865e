#pragma once

#include "ZarvelPluginInterface.h"

// One reference element: the desired class, an enumerated type and a
// value. The host keeps no container chain: a later put overwrites.
struct ActionReferenceRecord {
    DescriptorClassID desiredClass = 0;
    DescriptorEnumTypeID enumType = 0;
    uint32_t value = 0;
    bool operator==(const ActionReferenceRecord&) const = default;
};

// The action reference suite of the host.
class ActionReferenceSuite {
public:
    static const PSActionReferenceProcs& Procs();
};
