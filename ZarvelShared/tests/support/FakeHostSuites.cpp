/*
 * Builds the host's descriptor and action control suites as tables of plain functions over
 * in-memory maps. These functions receive no pointer to the fake, so those that count or dispatch
 * reach it through sSuites, which the constructor sets and the destructor clears; they need a live
 * fake. Code under test acquires a record by name through the basic suite and calls through it,
 * while the public counters let a test check that acquires, releases and descriptors balance.
 */
#include "FakeHostSuites.h"

#include <algorithm>
#include <cstring>

// The two maps are independent, so one key can hold an integer and a string at once; HasKey
// answers yes for either.
struct ActionDescriptorRecord {
    std::map<DescriptorKeyID, int64_t> integers;
    std::map<DescriptorKeyID, std::string> strings;
};

namespace {

FakeHostSuites* sSuites = nullptr;

SPErr Make(PIActionDescriptor* d)
{
    *d = new ActionDescriptorRecord;
    ++sSuites->liveDescriptors;
    return 0;
}

SPErr Free(PIActionDescriptor d)
{
    --sSuites->liveDescriptors;
    delete d;
    return 0;
}

SPErr HasKey(PIActionDescriptor d, DescriptorKeyID key, Boolean* has)
{
    *has = d->integers.count(key) != 0 || d->strings.count(key) != 0;
    return 0;
}

SPErr GetString(PIActionDescriptor d, DescriptorKeyID key, char* text, uint32_t maxLength)
{
    const auto found = d->strings.find(key);
    // With maxLength 0 there is no room for the terminator, and maxLength - 1 below would wrap
    // around to a huge count.
    if (found == d->strings.end() || maxLength == 0)
        return 1;
    // Longer text is cut and still reported as success: "abcdef" with maxLength 4 gives "abc" and
    // a terminator.
    const size_t n = std::min<size_t>(found->second.size(), maxLength - 1);
    std::memcpy(text, found->second.data(), n);
    text[n] = '\0';
    return 0;
}

SPErr PutInteger64(PIActionDescriptor d, DescriptorKeyID key, int64_t value)
{
    d->integers[key] = value;
    return 0;
}

SPErr GetInteger64(PIActionDescriptor d, DescriptorKeyID key, int64_t* value)
{
    const auto found = d->integers.find(key);
    if (found == d->integers.end())
        return 1;
    *value = found->second;
    return 0;
}

PSActionDescriptorProcs MakeDescriptorProcs()
{
    // Value initialisation leaves the entries not assigned below null.
    PSActionDescriptorProcs procs{};
    procs.Make = &Make;
    procs.Free = &Free;
    procs.HasKey = &HasKey;
    procs.GetString = &GetString;
    procs.PutInteger64 = &PutInteger64;
    procs.GetInteger64 = &GetInteger64;
    return procs;
}

const PSActionDescriptorProcs kDescriptorProcs = MakeDescriptorProcs();

} // namespace

// FakeHostSuites befriends this struct, which is how Play can read the private m_play. Without a
// handler a play succeeds.
struct FakeControl {
    static SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor d, int32_t playInfo)
    {
        *result = nullptr;
        return sSuites->m_play ? sSuites->m_play(event, d, playInfo) : 0;
    }
    static SPErr StringIDToTypeID(const char* name, DescriptorTypeID* id)
    {
        sSuites->lastStringID = name != nullptr ? name : "";
        *id = FakeHostSuites::kStubEvent;
        return 0;
    }
};

namespace {

PSActionControlProcs MakeControlProcs()
{
    PSActionControlProcs procs{};
    procs.Play = &FakeControl::Play;
    procs.StringIDToTypeID = &FakeControl::StringIDToTypeID;
    return procs;
}

const PSActionControlProcs kControlProcs = MakeControlProcs();

} // namespace

FakeHostSuites::FakeHostSuites()
{
    sSuites = this;
    m_basic.AcquireSuite = &FakeHostSuites::Acquire;
    m_basic.ReleaseSuite = &FakeHostSuites::Release;
    Provide(kPSActionDescriptorSuiteName, &kDescriptorProcs);
    Provide(kPSActionControlSuiteName, &kControlProcs);
}

FakeHostSuites::~FakeHostSuites()
{
    // If a later fake has registered itself, its pointer must survive the end of this one.
    if (sSuites == this)
        sSuites = nullptr;
}

const PSActionDescriptorProcs& FakeHostSuites::Descriptors() const { return kDescriptorProcs; }

SPErr FakeHostSuites::Acquire(const char* name, int32_t, const void** suite)
{
    const auto found = sSuites->m_records.find(name);
    if (found == sSuites->m_records.end())
        return kSPSuiteNotFoundError;
    // Only successful lookups count, so a missing suite does not upset the balance with released.
    ++sSuites->acquired;
    *suite = found->second;
    return 0;
}

SPErr FakeHostSuites::Release(const char*, int32_t)
{
    ++sSuites->released;
    return 0;
}

int64_t FakeHostSuites::Integer(PIActionDescriptor d, DescriptorKeyID key)
{
    const auto found = d->integers.find(key);
    // A missing key and a stored -1 look the same to the caller.
    return found == d->integers.end() ? -1 : found->second;
}

PIActionDescriptor FakeHostSuites::NewDescriptor()
{
    PIActionDescriptor d = nullptr;
    // Going through Make counts the descriptor in liveDescriptors, so it has to be given back
    // through the suite's Free.
    Make(&d);
    return d;
}

void FakeHostSuites::PutString(PIActionDescriptor d, DescriptorKeyID key, const std::string& value)
{
    d->strings[key] = value;
}
