#pragma once

#include <array>

#include "ZarvelExport.h"
#include "ZarvelGL.h"

// Scoped changes of GL state that uploads and read-backs make: each saves
// what it changes and puts it back when it goes, on every path, early
// returns after a GL error included. A context must be current for the
// whole scope.

// Pixel storage of one direction, set to tightly packed rows (alignment 1,
// row length, skips and image height 0, no byte swapping).
class ZARVEL_EXPORT ZarvelGLPixelStoreScope {
public:
    enum class Direction { kUnpack, kPack };
    explicit ZarvelGLPixelStoreScope(Direction direction);
    ~ZarvelGLPixelStoreScope();
    ZarvelGLPixelStoreScope(const ZarvelGLPixelStoreScope&) = delete;
    ZarvelGLPixelStoreScope& operator=(const ZarvelGLPixelStoreScope&) = delete;

    // Pixels per source row, 0 for the transfer width.
    void SetRowLength(int pixels);

private:
    static constexpr int kParameters = 8;
    std::array<GLenum, kParameters> m_names;
    std::array<GLint, kParameters> m_saved{};
};

// The active texture unit.
class ZARVEL_EXPORT ZarvelGLActiveTextureScope {
public:
    ZarvelGLActiveTextureScope();
    ~ZarvelGLActiveTextureScope();
    ZarvelGLActiveTextureScope(const ZarvelGLActiveTextureScope&) = delete;
    ZarvelGLActiveTextureScope& operator=(const ZarvelGLActiveTextureScope&) = delete;

private:
    GLint m_saved = GL_TEXTURE0;
};

// The red, green, blue and alpha pixel-transfer scales, set for the scope
// (16-bit image data runs from 0 to 32768, so uploads scale it by 2).
class ZARVEL_EXPORT ZarvelGLPixelTransferScaleScope {
public:
    ZarvelGLPixelTransferScaleScope(float colourScale, float alphaScale);
    ~ZarvelGLPixelTransferScaleScope();
    ZarvelGLPixelTransferScaleScope(const ZarvelGLPixelTransferScaleScope&) = delete;
    ZarvelGLPixelTransferScaleScope& operator=(const ZarvelGLPixelTransferScaleScope&) = delete;

private:
    static constexpr std::array<GLenum, 4> kNames = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
    std::array<GLfloat, 4> m_saved{1.0f, 1.0f, 1.0f, 1.0f};
};

// Linear filtering and edge clamping on every axis of the bound texture of
// a target (2D or 3D), as the preview's image tiles and colour lookup want.
ZARVEL_EXPORT void ZarvelSetLinearClampToEdge(GLenum target);
