/*
 * Runs each task a plug-in hands over straight away on the caller's stack and returns the task's
 * own result; titles, weights and segment ranges are accepted and dropped. Every running entry
 * ends in RunTask, which refuses a null task, and TestAbort alone looks at host state.
 */
#include "ProgressSuite.h"

#include "HostProgress.h"

namespace {

SPErr RunTask(PIProgressTaskProc task, void* data)
{
    return task ? task(data) : kSPBadParameterError;
}

SPErr DoProgress(const ASZString, PIProgressTaskProc task, void* data)
{
    return RunTask(task, data);
}

SPErr DoTask(double, PIProgressTaskProc task, void* data)
{
    return RunTask(task, data);
}

SPErr DoSegmentTask(int32_t, int32_t, int32_t, PIProgressTaskProc task, void* data)
{
    return RunTask(task, data);
}

void ChangeProgressText(const ASZString) {}

SPErr DoPreviewTask(const char*, PIProgressTaskProc, void*)
{
    // The task is not run; the plug-in learns this from the error.
    return kSPUnimplementedError;
}

void ContinueWatchCursor() {}

// The user's cancel (Ctrl-C) of the work in hand.
Boolean TestAbort()
{
    return HostProgress::Cancelled();
}

void UpdateProgress(int32_t, int32_t) {}

}  // namespace

const PSProgressSuite& ProgressSuite::Procs()
{
    static const PSProgressSuite procs = {
        DoProgress, DoTask,              DoSegmentTask, ChangeProgressText, DoPreviewTask,
        RunTask,    RunTask,             ContinueWatchCursor, TestAbort,    UpdateProgress,
    };
    return procs;
}
