#pragma once

#include "ActionReferenceSuite.h"
#include "ZarvelPluginInterface.h"

// What carries out the events and queries of the action control suite:
// the emulated host of the open document. The control suite forwards to
// the current target; with none, plays are refused and queries that the
// host would answer leave their result untouched.
class HostEventTarget {
public:
    // Status of the event; *result receives a new descriptor or none.
    [[nodiscard]] virtual SPErr PlayEvent(PIActionDescriptor* result, DescriptorEventID event,
                                          PIActionDescriptor descriptor, int32_t playInfo) = 0;
    // 0 with a new descriptor in *result, or 1 for a query the host does
    // not answer.
    [[nodiscard]] virtual SPErr Get(PIActionDescriptor* result, const ActionReferenceRecord& reference) = 0;

    static HostEventTarget* Current();
    // The target of later calls, or none; the caller keeps it alive while
    // it is current.
    static void SetCurrent(HostEventTarget* target);

protected:
    ~HostEventTarget() = default;
};
