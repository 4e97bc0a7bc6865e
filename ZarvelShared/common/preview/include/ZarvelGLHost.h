#pragma once

#include "ZarvelExport.h"
#include "ZarvelGL.h"

// Where the preview's GL drawing goes: a window's GL view, or a
// framebuffer object of a window-less context. Every host owns one GL
// context. Its default framebuffer is not necessarily 0 (a widget draws
// into its own framebuffer object, the window-less host has no window
// system framebuffer at all), so drawing code asks the host for it and
// never binds 0.
//
// Hosts are registered while they live, so that a host remembered by
// address (ZarvelGLContext) is used only while it exists, and so that the
// current host can be found from the GL context that is current, whoever
// made it current. Main thread only, like all GL work of the preview.
class ZARVEL_EXPORT ZarvelGLHost {
public:
    ZarvelGLHost(const ZarvelGLHost&) = delete;
    ZarvelGLHost& operator=(const ZarvelGLHost&) = delete;
    virtual ~ZarvelGLHost();

    // Makes the host's context current on the calling thread with its
    // default framebuffer bound. False when the context could not be made
    // current (the reason is logged).
    [[nodiscard]] virtual bool MakeCurrent() = 0;
    // Leaves no context current when this host's context is current.
    virtual void DoneCurrent() = 0;
    [[nodiscard]] virtual bool IsCurrent() const = 0;

    virtual GLuint DefaultFramebuffer() const = 0;
    virtual int WidthInPixels() const = 0;   // device pixels
    virtual int HeightInPixels() const = 0;

    // The live host whose context is current, or null.
    static ZarvelGLHost* Current();
    static bool IsLive(const ZarvelGLHost* host);

protected:
    ZarvelGLHost() = default;
    // A host registers once it is whole and unregisters first thing in its
    // destructor, so that no look-up ever reaches a half-made host.
    void Register();
    void Unregister();
};
