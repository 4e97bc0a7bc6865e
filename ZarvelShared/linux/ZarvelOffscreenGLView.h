#pragma once

#include <memory>

#include "ZarvelEGLHost.h"
#include "ZarvelExport.h"
#include "ZarvelGLViewPlatform.h"

// A platform view without a window: the views draw into the framebuffer
// object of a window-less EGL host of the pane's size (tests, silent
// replays, batch renders). Redraw requests are counted, not scheduled.
class ZARVEL_EXPORT ZarvelOffscreenGLView final : public ZarvelGLViewPlatform {
public:
    // Null when no GL context can be made (logged by the host).
    static std::unique_ptr<ZarvelOffscreenGLView> Create(int width, int height,
                                                         ZarvelEGLHost::ColourDepth depth = ZarvelEGLHost::ColourDepth::k8Bit);

    ZarvelGLHost& GLHost() override { return *m_host; }
    ZarvelEGLHost& EGLHost() { return *m_host; }
    int PaneWidth() const override { return m_host->WidthInPixels(); }
    int PaneHeight() const override { return m_host->HeightInPixels(); }
    VRect FrameInWindow() const override { return VRect{0, 0, PaneHeight(), PaneWidth()}; }
    void SetNeedsDisplay() override { ++m_redrawRequests; }
    void EnableMouseMovedEvents(bool enable) override { m_mouseMovedEvents = enable; }
    void UpdateTrackingRect() override { m_trackingRect = true; }
    void RemoveTrackingRect() override { m_trackingRect = false; }

    // A new pane size (contents undefined); 0 or the host's status.
    [[nodiscard]] int Resize(int width, int height) { return m_host->Resize(width, height); }

    int RedrawRequests() const { return m_redrawRequests; }
    bool MouseMovedEventsEnabled() const { return m_mouseMovedEvents; }
    bool HasTrackingRect() const { return m_trackingRect; }

private:
    explicit ZarvelOffscreenGLView(std::unique_ptr<ZarvelEGLHost> host) : m_host(std::move(host)) {}

    std::unique_ptr<ZarvelEGLHost> m_host;
    int m_redrawRequests = 0;
    bool m_mouseMovedEvents = false;
    bool m_trackingRect = false;
};
