#pragma once

#include "ZarvelExport.h"

class ZarvelGLHost;

// A GL context to return to: the host whose context was current when it was
// remembered. Used around work that may run while another view's context is
// current (texture uploads, the filter's entry point).
class ZARVEL_EXPORT ZarvelGLContext {
public:
    ZarvelGLContext() = default;
    explicit ZarvelGLContext(ZarvelGLHost* host) : m_host(host) {}

    // The host current now (none when no host's context is current).
    static ZarvelGLContext Current();

    ZarvelGLHost* Host() const { return m_host; }
    bool operator==(const ZarvelGLContext&) const = default;

    // Makes the remembered host current again; with none remembered, leaves
    // no context current. 0, or 1003 (logged) when the remembered host no
    // longer exists, or 1017 when its context could not be made current.
    [[nodiscard]] int Restore() const;

private:
    ZarvelGLHost* m_host = nullptr;
};
