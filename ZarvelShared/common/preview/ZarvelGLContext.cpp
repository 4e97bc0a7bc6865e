/*
 * Captures the host whose context is current and makes it current again later, reporting a host
 * that has gone or cannot be activated.
 */
#include "ZarvelGLContext.h"

#include "ZarvelErrors.h"
#include "ZarvelGLHost.h"

ZarvelGLContext ZarvelGLContext::Current() { return ZarvelGLContext(ZarvelGLHost::Current()); }

int ZarvelGLContext::Restore() const
{
    // A null host records that no context was current, so restoring means releasing the one that
    // is now.
    if (m_host == nullptr) {
        if (ZarvelGLHost* current = ZarvelGLHost::Current())
            current->DoneCurrent();
        return 0;
    }
    // A remembered address is used only while its host lives.
    if (!ZarvelGLHost::IsLive(m_host)) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    if (m_host->IsCurrent())
        return 0;
    if (!m_host->MakeCurrent()) {
        ZARVEL_LOG_EVENT(kZarvelOffscreenFailed);
        return kZarvelOffscreenFailed;
    }
    return 0;
}
