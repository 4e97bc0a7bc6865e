#pragma once

#include "ZarvelExport.h"
#include "ZarvelGLHost.h"

class QOpenGLWidget;

// The GL host of a QOpenGLWidget: its context (which exists once the widget
// has been shown) and its framebuffer object, which is the widget's
// default framebuffer. Sizes in device pixels.
class ZARVEL_EXPORT ZarvelQtGLHost final : public ZarvelGLHost {
public:
    explicit ZarvelQtGLHost(QOpenGLWidget& widget);
    ~ZarvelQtGLHost() override;

    // Another host's context current on this thread is released first: a
    // thread cannot switch between window-system and window-less contexts
    // directly.
    [[nodiscard]] bool MakeCurrent() override;
    void DoneCurrent() override;
    [[nodiscard]] bool IsCurrent() const override;
    GLuint DefaultFramebuffer() const override;
    int WidthInPixels() const override;
    int HeightInPixels() const override;

private:
    QOpenGLWidget& m_widget;
};
