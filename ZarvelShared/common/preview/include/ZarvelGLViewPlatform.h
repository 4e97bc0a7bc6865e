#pragma once

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"

class ZarvelGLHost;
class ZarvelMessageHandler;

// The platform side of a GL image view: the surface a ZarvelGLView draws
// into (a Qt widget in windows, a window-less framebuffer in tests and
// batch work) and the holder of the handler its events go to. Sizes and
// points are in device pixels.
class ZARVEL_EXPORT ZarvelGLViewPlatform {
public:
    virtual ~ZarvelGLViewPlatform() = default;

    // The host of the view's GL context; its MakeCurrent binds the view's
    // default framebuffer.
    virtual ZarvelGLHost& GLHost() = 0;
    virtual int PaneWidth() const = 0;
    virtual int PaneHeight() const = 0;
    // The view's frame in its window's coordinates, y growing downwards.
    virtual VRect FrameInWindow() const = 0;
    // Asks for a redraw at the platform's next opportunity.
    virtual void SetNeedsDisplay() = 0;
    // Draws the view through its own paint and shows it before returning
    // (a short animation run on the main thread). False when the platform
    // has no such paint: the caller then draws into the surface itself.
    virtual bool DisplayNow() { return false; }
    virtual void EnableMouseMovedEvents(bool enable) = 0;
    // The area that reports entering and leaving: the view's bounds.
    virtual void UpdateTrackingRect() = 0;
    virtual void RemoveTrackingRect() = 0;

    // Not owned; nothing is posted while it is null.
    void SetEventHandler(ZarvelMessageHandler* handler) { m_pEventHandler = handler; }
    ZarvelMessageHandler* EventHandler() const { return m_pEventHandler; }

protected:
    ZarvelGLViewPlatform() = default;
    ZarvelGLViewPlatform(const ZarvelGLViewPlatform&) = delete;
    ZarvelGLViewPlatform& operator=(const ZarvelGLViewPlatform&) = delete;

    ZarvelMessageHandler* m_pEventHandler = nullptr;
};
