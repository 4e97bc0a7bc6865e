#include "UIHooksSuite.h"

#include "PSEntryPoint.h"
#include "ZStringSuite.h"
#include "ZarvelErrors.h"

namespace {

void ProcessEvent(void*) {}

OSErr DisplayPixels(const PSPixelMap*, const VRect*, int32_t, int32_t, void*)
{
    return 0;
}

void Progress(int32_t, int32_t) {}

Boolean TestAbort()
{
    return false;
}

void* MainAppWindow()
{
    return nullptr;
}

SPErr HostSetCursor(int32_t)
{
    return kSPNoError;
}

uint32_t HostTickCount()
{
    return 0;
}

// The plug-in reference is the address of its entry; an address that is
// no live entry is refused like a null one.
SPErr PluginName(SPPluginRef plugin, ASZString* name)
{
    if (!plugin || !name)
        return kSPBadParameterError;
    if (!PSEntryPoint::IsLive(plugin)) {
        ZARVEL_LOG_EVENT(kZarvelErrPARM);
        return kSPBadParameterError;
    }
    *name = ZStringSuite::Make(reinterpret_cast<const PSEntryPoint*>(plugin)->name);
    return *name ? kSPNoError : kSPOutOfMemoryError;
}

}  // namespace

const PSUIHooksSuite& UIHooksSuite::Procs()
{
    static const PSUIHooksSuite procs = {
        ProcessEvent,  DisplayPixels, Progress,   TestAbort,
        MainAppWindow, HostSetCursor, HostTickCount, PluginName,
    };
    return procs;
}
