#pragma once

#include <EGL/egl.h>

#include <memory>

#include "ZarvelExport.h"
#include "ZarvelGLHost.h"

// A GL host with no window: a desktop OpenGL compatibility-profile context
// on Mesa's surfaceless EGL platform, made current with no surface, whose
// default framebuffer is a framebuffer object of the requested size. Serves
// tests, silent replays and batch renders, with or without an X display.
class ZARVEL_EXPORT ZarvelEGLHost final : public ZarvelGLHost {
public:
    // 16-bit images render into 16-bit targets.
    enum class ColourDepth { k8Bit, k16Bit };

    // A new host, left current; null when no context can be made (the
    // reason and the EGL or GL error are logged).
    static std::unique_ptr<ZarvelEGLHost> Create(int width, int height, ColourDepth depth = ColourDepth::k8Bit);
    ~ZarvelEGLHost() override;

    [[nodiscard]] bool MakeCurrent() override;
    void DoneCurrent() override;
    [[nodiscard]] bool IsCurrent() const override;
    GLuint DefaultFramebuffer() const override { return m_framebuffer; }
    int WidthInPixels() const override { return m_width; }
    int HeightInPixels() const override { return m_height; }
    ColourDepth Depth() const { return m_depth; }

    // New storage for the default framebuffer (contents undefined); makes
    // the host current. 0, 1005 for a size out of range, or a GL error.
    [[nodiscard]] int Resize(int width, int height);

private:
    ZarvelEGLHost(EGLDisplay display, EGLContext context, ColourDepth depth);
    [[nodiscard]] int MakeFramebuffer(int width, int height);

    EGLDisplay m_display;
    EGLContext m_context;
    ColourDepth m_depth;
    GLuint m_framebuffer = 0;
    GLuint m_colourBuffer = 0;
    GLuint m_depthStencilBuffer = 0;
    int m_width = 0;
    int m_height = 0;
};
