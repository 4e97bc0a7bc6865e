#include "ActionControlSuite.h"

#include <cstring>

#include "ActionReferenceSuite.h"
#include "HostEventTarget.h"
#include "PSEntryPoint.h"

namespace {

constexpr DescriptorEnumID kEnumBackground = ZarvelFourCC("Bckg");

SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor, int32_t playInfo)
{
    HostEventTarget* target = HostEventTarget::Current();
    if (!target)
        return kActionFailed;
    return target->PlayEvent(result, event, descriptor, playInfo);
}

SPErr Get(PIActionDescriptor* result, PIActionReference reference)
{
    if (!reference || !ActionControlSuite::IsHostQuery(*reference))
        return kActionFailed;
    HostEventTarget* target = HostEventTarget::Current();
    return target ? target->Get(result, *reference) : kSPNoError;
}

SPErr StringIDToTypeID(const char* stringID, DescriptorTypeID* typeID)
{
    if (!typeID)
        return kActionFailed;
    *typeID = ActionControlSuite::TypeIDOfStringID(stringID);
    return *typeID ? kSPNoError : kActionFailed;
}

SPErr TypeIDToStringID(DescriptorTypeID, char*, uint32_t)
{
    return kActionFailed;
}

SPErr AddNotify(SPPluginRef, DescriptorEventID, PIActionNotifyProc, void*)
{
    return kActionFailed;
}

SPErr RemoveNotify(SPPluginRef, DescriptorEventID)
{
    return kActionFailed;
}

SPErr MakeStringAlias(const char*, const char*)
{
    return kActionFailed;
}

// There is no history to suspend: the procedure runs at once.
SPErr SuspendHistory(PIActionReference, PIActionSuspendProc proc, void* data, ASZString)
{
    return proc ? proc(data) : kActionFailed;
}

}  // namespace

DescriptorTypeID ActionControlSuite::TypeIDOfStringID(const char* stringID)
{
    if (!stringID)
        return 0;
    if (const uint32_t id = PSEntryPoint::GetDescriptorTypeID(stringID))
        return id;
    return std::strcmp(stringID, "rasterizeLayer") == 0 ? eventRasterizeLayer : 0;
}

bool ActionControlSuite::IsHostQuery(const ActionReferenceRecord& r)
{
    const bool target = r.enumType == typeOrdinal && r.value == enumTarget;
    switch (r.desiredClass) {
    case classApplication:
    case classDocument:
    case classLayer:
    case classChannel: return target;
    case classBackgroundLayer: return r.value == kEnumBackground;
    default: return false;
    }
}

const PSActionControlProcs& ActionControlSuite::Procs()
{
    static const PSActionControlProcs procs = {
        Play,        Get,          StringIDToTypeID, TypeIDToStringID,
        AddNotify,   RemoveNotify, MakeStringAlias,  SuspendHistory,
    };
    return procs;
}
