/*
 * Switches to a remembered GL context for one piece of work and then back.
 */
#include "KVRememberedContext.h"

#include "ZarvelGLHost.h"

bool KVRunInContext(const ZarvelGLContext& context, const std::function<void()>& work)
{
    if (!ZarvelGLHost::IsLive(context.Host()))
        return false;
    // Read before the switch, because Restore changes what Current returns.
    const ZarvelGLContext previous = ZarvelGLContext::Current();
    if (context.Restore() != 0)
        return false;
    work();
    (void)previous.Restore();
    return true;
}
