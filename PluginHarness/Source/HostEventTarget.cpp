/*
 * Keeps one process-wide pointer to the current event target, null until SetCurrent stores one.
 */
#include "HostEventTarget.h"

namespace {
HostEventTarget* sCurrentTarget = nullptr;
}

HostEventTarget* HostEventTarget::Current()
{
    return sCurrentTarget;
}

void HostEventTarget::SetCurrent(HostEventTarget* target)
{
    sCurrentTarget = target;
}
