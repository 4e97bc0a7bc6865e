/*
 * Answers plug-ins' calls to play events, query the host and translate string ids. Play and Get
 * hand their work to whichever HostEventTarget is current at the time of the call, and Get first
 * filters the reference through IsHostQuery. String ids are looked up among the loaded entries and
 * then in a fixed table, whose order defines the numeric ids in both directions. PutHostVersion
 * builds its object through the descriptor suite's own procedures, using an id from that same
 * lookup.
 */
#include "ActionControlSuite.h"

#include <cstring>
#include <iterator>

#include "ActionDescriptorSuite.h"
#include "ActionReferenceSuite.h"
#include "HostEventTarget.h"
#include "PSEntryPoint.h"
#include "PropertySuite.h"

namespace {

// The value a background layer query must carry, where the other classes ask for enumTarget.
constexpr DescriptorEnumID kEnumBackground = ZarvelFourCC("Bckg");

// The host's own string ids that the plug-ins' action functions look up;
// the id of each is eventRasterizeLayer plus its place in the list.
constexpr const char* kHostStringIDs[] = {
    "rasterizeLayer", "scaleStyles", "maximizeCompatibility", "hostVersion", "layerSection", "layerSectionStart",
    "layerSectionEnd", "selectionModifier", "selectionModifierType", "addToSelection", "removeFromSelection",
    "smartObject", "vectorMask", "videoLayer", "colorSettings", "workingRGB", "workingCMYK", "workingGray",
    "convertToProfile", "assignProfile", "profile", "manage", "timeline", "time", "workInTime", "workOutTime",
    "timecode", "hours", "minutes", "seconds", "frame", "frameRate", "nextFrame", "toNextWholeSecond",
    "moveInTime", "moveOutTime", "boxblur", "AdobeScriptAutomation Scripts",
};

SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor, int32_t playInfo)
{
    HostEventTarget* target = HostEventTarget::Current();
    if (!target)
        return kActionFailed;
    return target->PlayEvent(result, event, descriptor, playInfo);
}

SPErr Get(PIActionDescriptor* result, PIActionReference reference)
{
    // The reference is checked before the target, so a null or unsupported one fails even when no
    // target is current. A supported one with no target gives kSPNoError and leaves result
    // unwritten.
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
    // An unknown or null string id has already put 0 in *typeID by the time the failure is
    // returned.
    return *typeID ? kSPNoError : kActionFailed;
}

SPErr TypeIDToStringID(DescriptorTypeID typeID, char* stringID, uint32_t stringLength)
{
    // The subtraction is unsigned, so an id below eventRasterizeLayer wraps to a large index; the
    // test below refuses it by comparing the ids themselves. eventRasterizeLayer + 3 gives index
    // 3, "hostVersion". Ids that came from a loaded entry's event strings are not translated back
    // here.
    const uint32_t index = typeID - eventRasterizeLayer;
    if (!stringID || typeID < eventRasterizeLayer || index >= std::size(kHostStringIDs))
        return kActionFailed;
    const size_t length = std::strlen(kHostStringIDs[index]);
    // The terminator needs room too: "time" has length 4 and is refused for a stringLength of 4
    // but fits in 5. A name that does not fit is refused, not cut.
    if (length >= stringLength)
        return kActionFailed;
    std::memcpy(stringID, kHostStringIDs[index], length + 1);
    return kSPNoError;
}

// Registration is refused outright, so a plug-in learns from the error that its procedure will not
// be called.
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
    // A non-zero answer here wins, so an entry's event string hides a host id of the same
    // spelling.
    if (const uint32_t id = PSEntryPoint::GetDescriptorTypeID(stringID))
        return id;
    // The id is the place in the table, so a name inserted anywhere but at the end shifts the ids
    // of those after it.
    for (uint32_t i = 0; i < std::size(kHostStringIDs); ++i)
        if (std::strcmp(stringID, kHostStringIDs[i]) == 0)
            return eventRasterizeLayer + i;
    return 0;
}

void ActionControlSuite::PutHostVersion(PIActionDescriptor application)
{
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    PIActionDescriptor version = nullptr;
    if (application == nullptr || d.Make(&version) != kSPNoError)
        return;
    // The major number sits in the upper 16 bits, minor and fix in one byte each below: 0x00190203
    // is stored as 25, 2 and 3.
    const uint32_t reported = PropertySuite::ReportedVersion();
    static_cast<void>(d.PutInteger(version, ZarvelFourCC("VrsM"), int32_t(reported >> 16)));
    static_cast<void>(d.PutInteger(version, ZarvelFourCC("VrsN"), int32_t((reported >> 8) & 0xFF)));
    static_cast<void>(d.PutInteger(version, ZarvelFourCC("VrsF"), int32_t(reported & 0xFF)));
    const DescriptorKeyID key = TypeIDOfStringID("hostVersion");
    // PutObject stores a deep copy, which is why version is still ours to free on the next line.
    // The same id serves as key and as class.
    static_cast<void>(d.PutObject(application, key, key, version));
    d.Free(version);
}

bool ActionControlSuite::IsHostQuery(const ActionReferenceRecord& r)
{
    // True when the reference names the current target instead of a particular item.
    const bool target = r.enumType == typeOrdinal && r.value == enumTarget;
    switch (r.desiredClass) {
    case classDocument:
        // A document also by its place among the open ones.
        return target || (!r.elements.empty() && r.elements.back().desiredClass == classDocument &&
                          r.elements.back().form == formIndex);
    case classApplication:
    case classLayer:
    case classChannel: return target;
    // Here the value alone decides; enumType is not looked at.
    case classBackgroundLayer: return r.value == kEnumBackground;
    default: return false;
    }
}

const PSActionControlProcs& ActionControlSuite::Procs()
{
    // The entries are matched to the struct's fields by position, so their order must follow its
    // declaration. The table is built on the first call and lives until the program ends.
    static const PSActionControlProcs procs = {
        Play,        Get,          StringIDToTypeID, TypeIDToStringID,
        AddNotify,   RemoveNotify, MakeStringAlias,  SuspendHistory,
    };
    return procs;
}
