/*
 * Checks the action control procedures by calling them through their procedure record, as a
 * plug-in would. Play and Get are forwarded to whichever HostEventTarget is current, so a
 * recording target stands in for the host and keeps what reached it. String ids are looked up in
 * the process-wide entry list and among the host's own ids. Both the current target and that list
 * outlive a test, so a test that sets either one also puts it back.
 */
#include <gtest/gtest.h>

#include "ActionControlSuite.h"
#include "HostEventTarget.h"
#include "PSEntryPoint.h"
#include "support/SuiteFixtures.h"

namespace {

const PSActionControlProcs& Control()
{
    return ActionControlSuite::Procs();
}

// Records what the control suite forwards.
class RecordingTarget : public HostEventTarget {
public:
    DescriptorEventID playedEvent = 0;
    int32_t playedOption = -1;
    ActionReferenceRecord asked{};

    SPErr PlayEvent(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor, int32_t playInfo) override
    {
        playedEvent = event;
        playedOption = playInfo;
        if (result)
            *result = nullptr;
        // An arbitrary answer, neither success nor the suite's failure code, so a test sees that
        // Play hands back the target's own result.
        return 42;
    }
    SPErr Get(PIActionDescriptor* result, const ActionReferenceRecord& reference) override
    {
        asked = reference;
        return Desc().Make(result);
    }
};

// Declare it after the target it installs: it is then destroyed first, and the current pointer
// never outlives the target. It resets to null, not to the previous target, so scopes do not nest.
class ScopedTarget {
public:
    explicit ScopedTarget(HostEventTarget* t) { HostEventTarget::SetCurrent(t); }
    ~ScopedTarget() { HostEventTarget::SetCurrent(nullptr); }
};

TEST(ActionControlSuite, StringIdsOfEntriesThenOfTheHost)
{
    int ownerTag = 0;
    // The address serves only as an owner to match on when the entry is removed; no PSPlugin
    // exists behind it.
    auto* owner = reinterpret_cast<PSPlugin*>(&ownerTag);
    PSEntryPoint stub(owner);
    stub.kind = kPluginKindFilter;
    stub.eventString = "com.example.kalvane3.filterstub";
    // The list holds a copy, and copying takes no new type id, so stub.typeID is still the id to
    // expect.
    PSEntryPoint::EntryPointList().push_back(stub);

    DescriptorTypeID id = 7;
    EXPECT_EQ(Control().StringIDToTypeID("com.example.kalvane3.filterstub", &id), kSPNoError);
    EXPECT_EQ(id, stub.typeID);
    EXPECT_EQ(Control().StringIDToTypeID("rasterizeLayer", &id), kSPNoError);
    EXPECT_EQ(id, 0xFFFF0000u);
    EXPECT_EQ(Control().StringIDToTypeID("select", &id), kActionFailed);
    // The id held 0xFFFF0000 from the lookup before, so a failed lookup clears it.
    EXPECT_EQ(id, 0u);
    PSEntryPoint::RemoveEntries(owner);
}

TEST(ActionControlSuite, PlayGoesToTheCurrentTarget)
{
    PIActionDescriptor result = nullptr;
    EXPECT_EQ(Control().Play(&result, eventCrop, nullptr, kPlayOptionSilent), kActionFailed) << "no host";

    RecordingTarget target;
    ScopedTarget scope(&target);
    EXPECT_EQ(Control().Play(&result, eventCrop, nullptr, kPlayOptionSilent), 42);
    EXPECT_EQ(target.playedEvent, eventCrop);
    EXPECT_EQ(target.playedOption, kPlayOptionSilent);
}

TEST(ActionControlSuite, GetAnswersOnlyTheHostsQueries)
{
    PIActionReference r = nullptr;
    ASSERT_EQ(Ref().Make(&r), kSPNoError);
    // A marker that is never dereferenced, there to show whether Get wrote to the result.
    PIActionDescriptor result = reinterpret_cast<PIActionDescriptor>(0x1);

    ASSERT_EQ(Ref().PutEnumerated(r, classDocument, typeOrdinal, enumTarget), kSPNoError);
    EXPECT_EQ(Control().Get(&result, r), kSPNoError) << "a host query without a host";
    EXPECT_EQ(result, reinterpret_cast<PIActionDescriptor>(0x1)) << "result untouched";

    RecordingTarget target;
    {
        ScopedTarget scope(&target);
        EXPECT_EQ(Control().Get(&result, r), kSPNoError);
        ScopedDescriptor answer(result);
        EXPECT_EQ(target.asked.desiredClass, classDocument);

        ASSERT_EQ(Ref().PutIndex(r, classApplication, 1), kSPNoError);  // not by target
        EXPECT_EQ(Control().Get(&result, r), kActionFailed);
        ASSERT_EQ(Ref().PutEnumerated(r, classBackgroundLayer, typeOrdinal, ZarvelFourCC("Bckg")), kSPNoError);
        EXPECT_EQ(Control().Get(&result, r), kSPNoError);
        ScopedDescriptor background(result);
        EXPECT_EQ(Control().Get(&result, nullptr), kActionFailed);
    }
    EXPECT_EQ(Ref().Free(r), kSPNoError);
}

SPErr CountCalls(void* data)
{
    ++*static_cast<int*>(data);
    // The 3 has to come back as SuspendHistory's own answer.
    return 3;
}

TEST(ActionControlSuite, SuspendHistoryRunsTheProcedureAtOnce)
{
    int calls = 0;
    EXPECT_EQ(Control().SuspendHistory(nullptr, CountCalls, &calls, nullptr), 3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Control().SuspendHistory(nullptr, nullptr, &calls, nullptr), kActionFailed);
    char text[8];
    EXPECT_EQ(Control().TypeIDToStringID(eventCrop, text, sizeof text), kActionFailed);
    EXPECT_EQ(Control().MakeStringAlias("a", "b"), kActionFailed);
}

}  // namespace
