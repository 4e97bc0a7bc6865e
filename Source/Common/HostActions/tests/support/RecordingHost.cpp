/*
 * Stands in for the host's action system. Code under test asks the basic suite for a suite by name
 * and gets a table of plain functions, which forward to the living RecordingHost. Gets and plays
 * are logged first, then refused if a failure was scripted for them, and otherwise answered by the
 * document model. The descriptor, reference and handle suites are handed out as they are, while
 * the ZString and UI-hooks suites are copies with some entries replaced. The forwarding functions
 * need a constructed host, because they reach it through a shared pointer that the destructor
 * clears.
 */
#include "RecordingHost.h"

#include <algorithm>
#include <cstring>

#include "ActionDescriptorSuite.h"
#include "ActionReferenceSuite.h"
#include "HostActionSuites.h"
#include "HostHandles.h"
#include "InterPluginRegistry.h"
#include "UIHooksSuite.h"
#include "ZStringSuite.h"

namespace {

// The suite procedures carry no context argument, so they find their host here. Acquire tests the
// pointer for null, while the forwarding functions dereference it directly.
RecordingHost* sCurrent = nullptr;

SPErr Acquire(const char* name, int32_t version, const void** suite)
{
    return sCurrent ? sCurrent->AcquireSuite(name, version, suite) : kSPSuiteNotFoundError;
}

SPErr Release(const char*, int32_t)
{
    return kSPNoError;
}

SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor, int32_t playInfo)
{
    return sCurrent->Play(result, event, descriptor, playInfo);
}

SPErr Get(PIActionDescriptor* result, PIActionReference reference)
{
    return sCurrent->Get(result, reference);
}

SPErr StringIDToTypeID(const char* stringID, DescriptorTypeID* typeID)
{
    return sCurrent->StringIDToTypeID(stringID, typeID);
}

SPErr TypeIDToStringID(DescriptorTypeID typeID, char* stringID, uint32_t length)
{
    return sCurrent->TypeIDToStringID(typeID, stringID, length);
}

uint32_t LengthAsUnicodeCString(const ASZString zstring)
{
    return sCurrent->LengthAsUnicodeCString(zstring);
}

SPErr AsUnicodeCString(const ASZString zstring, uint16_t* units, uint32_t size, Boolean check)
{
    return sCurrent->AsUnicodeCString(zstring, units, size, check);
}

SPErr SuspendHistory(PIActionReference reference, PIActionSuspendProc proc, void* data, ASZString name)
{
    return sCurrent->SuspendHistory(reference, proc, data, name);
}

SPErr PluginName(SPPluginRef plugin, ASZString* name)
{
    return sCurrent->PluginName(plugin, name);
}

const PSActionControlProcs& ControlProcs()
{
    // The entries follow the field order of the suite's struct. The three null slots must not be
    // called by code that takes this table. The table is static, so its address stays valid from
    // one host to the next.
    static const PSActionControlProcs procs = {Play, Get, StringIDToTypeID, TypeIDToStringID,
                                               nullptr, nullptr, nullptr, SuspendHistory};
    return procs;
}

const PSUIHooksSuite& UIHooksProcs()
{
    // The change is made to a copy, so the emulated suite's own table keeps its entry.
    static const PSUIHooksSuite procs = [] {
        PSUIHooksSuite p = UIHooksSuite::Procs();
        p.PluginName = PluginName;
        return p;
    }();
    return procs;
}

const ASZStringSuite& RecordingZStringProcs()
{
    static const ASZStringSuite procs = [] {
        ASZStringSuite p = ZStringSuite::Procs();
        p.LengthAsUnicodeCString = LengthAsUnicodeCString;
        p.AsUnicodeCString = AsUnicodeCString;
        return p;
    }();
    return procs;
}

}  // namespace

RecordingHost::RecordingHost()
{
    // The pointer is set before the basic suite is published, so that an acquire made from then on
    // finds this host. The destructor goes the opposite way and withdraws the suite before
    // clearing the pointer.
    sCurrent = this;
    HostActionSuites::SetBasicSuite(BasicSuite());
}

RecordingHost::~RecordingHost()
{
    HostActionSuites::SetBasicSuite(nullptr);
    sCurrent = nullptr;
}

RecordingHost* RecordingHost::Current()
{
    return sCurrent;
}

SPBasicSuite* RecordingHost::BasicSuite()
{
    // One table serves all hosts. Only acquiring and releasing are filled in, so the null entries
    // must not be called.
    static SPBasicSuite basic = {Acquire, Release, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &basic;
}

void RecordingHost::FailPlay(DescriptorEventID event, SPErr code, int occurrence)
{
    // A later call for the same event replaces the earlier script. The occurrence is measured
    // against all plays since the host was made, not since this call: after two plays of an event,
    // occurrence 3 refuses the next one.
    m_playFailures[event] = {code, occurrence};
}

void RecordingHost::FailGet(uint32_t propertyOrClass, SPErr code, int occurrence)
{
    m_getFailures[propertyOrClass] = {code, occurrence};
}

std::vector<std::string> RecordingHost::CallsOf(const std::string& kind) const
{
    std::vector<std::string> of;
    // The space is part of the comparison, so the kind must be the line's whole first word: "get"
    // is compared as the four characters "get ".
    for (const std::string& call : calls)
        if (call.compare(0, kind.size() + 1, kind + ' ') == 0)
            of.push_back(call);
    return of;
}

SPErr RecordingHost::AcquireSuite(const char* name, int32_t version, const void** suite)
{
    // The null test comes first because the look-up in m_refused builds a string from the name.
    if (!name || !suite || m_refused.count(name))
        return kSPSuiteNotFoundError;
    struct Row {
        const char* name;
        int32_t version;
        const void* procs;
    };
    const Row rows[] = {
        {kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion, &ActionDescriptorSuite::Procs()},
        {kPSActionReferenceSuiteName, kPSActionReferenceSuiteVersion, &ActionReferenceSuite::Procs()},
        {kPSActionControlSuiteName, kPSActionControlSuiteVersion, &ControlProcs()},
        {kASZStringSuiteName, kASZStringSuiteVersion, &RecordingZStringProcs()},
        {kPSHandleSuiteName, kPSHandleSuiteVersion, &HostHandles::Suite()},
        {kPSUIHooksSuiteName, kPSUIHooksSuiteVersion, &UIHooksProcs()},
        {kZarvelICCSuiteName, kZarvelICCSuiteVersion, &InterPluginRegistry::Procs()},
    };
    // A request for an older version than the row's is met with the same table, and one for a
    // newer version is refused. On refusal the caller's pointer is left as it was.
    for (const Row& row : rows)
        if (std::strcmp(row.name, name) == 0 && version <= row.version) {
            *suite = row.procs;
            return kSPNoError;
        }
    return kSPSuiteNotFoundError;
}

SPErr RecordingHost::Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                          int32_t playInfo)
{
    if (!result)
        return kSPBadParameterError;
    *result = nullptr;
    // The line is logged before any refusal, so calls also shows plays that failed. A null result
    // pointer is turned away earlier and leaves no trace in the log or the counts.
    const DescriptorText text(model.stringIDs.Names());
    calls.push_back("play " + text.Code(event) + " mode " + std::to_string(playInfo) + ' ' +
                    (descriptor ? text.Descriptor(*descriptor) : std::string("none")));
    playOptions.push_back(playInfo);
    // Refused plays count too. With occurrence 2 the first play goes through, the second is
    // refused and the third goes through again.
    const int count = ++m_playCounts[event];
    if (const auto it = m_playFailures.find(event); it != m_playFailures.end())
        if (it->second.second == 0 || it->second.second == count)
            return it->second.first;
    // A scripted refusal has returned by now, so it leaves the model unchanged and the result
    // null.
    const SPErr status = model.Play(event, descriptor);
    if (status == kSPNoError) {
        // The scripted descriptor is copied, so the same entry can answer later plays. The new
        // record passes to the caller, and nothing here keeps hold of it.
        const auto scripted = playResults.find(event);
        *result = scripted != playResults.end() ? new ActionDescriptorRecord(scripted->second)
                                                : new ActionDescriptorRecord;
    }
    return status;
}

SPErr RecordingHost::Get(PIActionDescriptor* result, PIActionReference reference)
{
    if (!result || !reference)
        return kSPBadParameterError;
    *result = nullptr;
    calls.push_back("get " + DescriptorText(model.stringIDs.Names()).Reference(*reference));
    // Only the first element decides what is counted and refused. A get of property 'LyrI' of a
    // layer counts under 'LyrI', while a get of the layer itself counts under 'Lyr '. An empty
    // reference is not counted and goes straight to the model.
    if (!reference->elements.empty()) {
        const ActionReferenceElement& first = reference->elements.front();
        const uint32_t asked = first.form == formProperty && first.desiredClass == ZarvelFourCC("Prpr")
                                   ? first.value
                                   : first.desiredClass;
        const int count = ++m_getCounts[asked];
        if (const auto it = m_getFailures.find(asked); it != m_getFailures.end())
            if (it->second.second == 0 || it->second.second == count)
                return it->second.first;
    }
    // The answer is owned here until the model succeeds, so a failed get frees it and leaves the
    // result null. On success ownership passes to the caller.
    auto answer = std::make_unique<ActionDescriptorRecord>();
    if (const SPErr status = model.Get(*reference, *answer))
        return status;
    *result = answer.release();
    return kSPNoError;
}

SPErr RecordingHost::SuspendHistory(PIActionReference reference, PIActionSuspendProc proc, void* data,
                                    ASZString name)
{
    const DescriptorText text(model.stringIDs.Names());
    // Logged before the procedure runs, so the calls it makes follow this line. The procedure's
    // own status is what the caller gets back, and the model is not told of the suspension.
    calls.push_back("suspend " + (reference ? text.Reference(*reference) : std::string("none")) + " \"" +
                    (name ? std::string(name->text) : std::string()) + '"');
    return proc ? proc(data) : kSPBadParameterError;
}

SPErr RecordingHost::PluginName(SPPluginRef, ASZString* name)
{
    if (!name)
        return kSPBadParameterError;
    *name = ZStringSuite::Make(pluginName);
    // A null string from Make is reported as lack of memory.
    return *name ? kSPNoError : kSPOutOfMemoryError;
}

SPErr RecordingHost::StringIDToTypeID(const char* stringID, DescriptorTypeID* typeID)
{
    if (!stringID || !typeID)
        return kSPBadParameterError;
    // Each look-up is logged, repeated ones included. The reverse look-up in TypeIDToStringID
    // leaves no line.
    calls.push_back(std::string("id \"") + stringID + '"');
    *typeID = model.stringIDs.ID(stringID);
    return kSPNoError;
}

SPErr RecordingHost::TypeIDToStringID(DescriptorTypeID typeID, char* stringID, uint32_t length)
{
    const auto& names = model.stringIDs.Names();
    const auto it = names.find(typeID);
    // The length must have room for the terminator: "layerSection" has 12 characters and needs 13.
    // An identifier that the table has not given out fails in the same way, and the buffer is not
    // touched.
    if (!stringID || it == names.end() || it->second.size() + 1 > length)
        return kActionFailed;
    std::memcpy(stringID, it->second.c_str(), it->second.size() + 1);
    return kSPNoError;
}

uint32_t RecordingHost::LengthAsUnicodeCString(ASZString zstring)
{
    const uint32_t withTerminator = ZStringSuite::Procs().LengthAsUnicodeCString(zstring);
    // A count of 0 is kept as it is, because subtracting from it would wrap the unsigned value.
    // Otherwise a count of 4 for "abc" is answered as 3.
    return m_lengthWithoutTerminator && withTerminator > 0 ? withTerminator - 1 : withTerminator;
}

SPErr RecordingHost::AsUnicodeCString(ASZString zstring, uint16_t* units, uint32_t size, Boolean check)
{
    // Noted before the arguments are tested, so a refused copy also shows up here.
    lastUnicodeCopy = std::make_pair(size, check != 0);
    std::u16string text;
    if (!zstring || !units || !ZStringSuite::DecodeUTF8(zstring->text, text))
        return kSPBadParameterError;
    // Sizes are in UTF-16 units: a text of 3 units needs a size of at least 4.
    if (check && text.size() + 1 > size)
        return kSPBadParameterError;
    // Without the check the caller vouches for the buffer.
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = 0;
    return kSPNoError;
}
