#pragma once

#include <QOpenGLWidget>

#include "ZarvelExport.h"
#include "ZarvelGLViewPlatform.h"
#include "ZarvelQtGLHost.h"

class QMouseEvent;

// The platform view of the GL image views in windows: a QOpenGLWidget on
// a compatibility-profile context. Its context exists after the first
// show; its default framebuffer is the widget's framebuffer object, never
// 0. Everything is measured in device pixels, y growing downwards.
//
// This base makes its context current for every event and posts nothing;
// its mouse and key events go on to the parent widget. The preview and
// navigator views post their events to the handler.
class ZARVEL_EXPORT ZarvelQtGLView : public QOpenGLWidget, public ZarvelGLViewPlatform {
public:
    explicit ZarvelQtGLView(QWidget* parent = nullptr);
    ~ZarvelQtGLView() override;

    // Compatibility profile, no version asked for.
    static QSurfaceFormat CompatibilityFormat();

    ZarvelGLHost& GLHost() override { return m_host; }
    int PaneWidth() const override { return m_host.WidthInPixels(); }
    int PaneHeight() const override { return m_host.HeightInPixels(); }
    VRect FrameInWindow() const override;
    void SetNeedsDisplay() override { update(); }
    // A GL widget shows only what its paint draws: a synchronous repaint,
    // not a flush of the context, puts a frame on the screen.
    bool DisplayNow() override;
    void EnableMouseMovedEvents(bool enable) override { setMouseTracking(enable); }
    // Qt reports entering and leaving for the whole widget without a
    // tracking area.
    void UpdateTrackingRect() override {}
    void RemoveTrackingRect() override {}

    // A widget position in device pixels, each axis rounded.
    VPoint DevicePoint(const QPointF& position) const;

protected:
    void initializeGL() override {}
    void resizeGL(int width, int height) override {}
    void paintGL() override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The handler's answer; 0 without a handler.
    long Post(int message, long parameter, double value);
    // The context current for an event, when the view has one.
    void MakeCurrentForEvent();

private:
    ZarvelQtGLHost m_host;
};
