/*
 * Checks through their procedure tables that the progress suite runs a task inside the call and
 * returns its result, and that the UI hooks suite names a plug-in from its entry in the shared
 * entry list.
 */
#include <gtest/gtest.h>

#include "PSEntryPoint.h"
#include "ProgressSuite.h"
#include "UIHooksSuite.h"
#include "ZStringSuite.h"

namespace {

// The count shows whether the task ran; the unusual result 9 shows that the caller gets the task's
// own answer, not a plain success.
SPErr Task(void* data)
{
    ++*static_cast<int*>(data);
    return 9;
}

TEST(ProgressSuite, TasksRunAtOnceExceptThePreview)
{
    const PSProgressSuite& p = ProgressSuite::Procs();
    int calls = 0;
    EXPECT_EQ(p.DoProgress(nullptr, Task, &calls), 9);
    EXPECT_EQ(p.DoTask(0.5, Task, &calls), 9);
    EXPECT_EQ(p.DoSegmentTask(1, 0, 2, Task, &calls), 9);
    EXPECT_EQ(p.DoWatchTask(Task, &calls), 9);
    EXPECT_EQ(p.DoSuspendedWatchTask(Task, &calls), 9);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(p.DoPreviewTask("preview", Task, &calls), kSPUnimplementedError);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(p.TestAbort());
}

TEST(UIHooksSuite, PluginNameOfALiveEntry)
{
    int ownerTag = 0;
    auto* owner = reinterpret_cast<PSPlugin*>(&ownerTag);
    PSEntryPoint entry(owner);
    entry.name = "Kalvane 3";
    PSEntryPoint::EntryPointList().push_back(entry);
    // The plug-in reference is the address of the list's own element, so the local entry, which
    // was copied into the list, would not do.
    const PSEntryPoint& live = PSEntryPoint::EntryPointList().back();

    const PSUIHooksSuite& hooks = UIHooksSuite::Procs();
    ASZString name = nullptr;
    ASSERT_EQ(hooks.PluginName(reinterpret_cast<SPPluginRef>(const_cast<PSEntryPoint*>(&live)), &name), kSPNoError);
    EXPECT_EQ(name->text, "Kalvane 3");
    EXPECT_EQ(ZStringSuite::Procs().Release(name), kSPNoError);

    EXPECT_EQ(hooks.PluginName(nullptr, &name), kSPBadParameterError);
    EXPECT_EQ(hooks.PluginName(reinterpret_cast<SPPluginRef>(&ownerTag), &name), kSPBadParameterError)
        << "an address that is no entry";
    // The list outlives this test, while the owner's address is that of a local variable.
    PSEntryPoint::RemoveEntries(owner);
    EXPECT_EQ(hooks.MainAppWindow(), nullptr);
    EXPECT_EQ(hooks.DisplayPixels(nullptr, nullptr, 0, 0, nullptr), 0);
}

}  // namespace
