#pragma once

#include "ZarvelExport.h"
#include "ZarvelGL.h"
#include "ZarvelGLContext.h"

// The colour lookup of the display: a cube of n x n x n RGBA texels with
// 8-bit components, red along the first axis, green the second, blue the
// third; linear filtering and clamp-to-edge on all three axes. Lives on
// texture unit 1 while a layer is drawn; the fragment programs sample it at
// texel centres (ICCLookup). Owns its texture name and deletes it in the
// context it was made in.
class ZARVEL_EXPORT ZarvelGLLookupTexture {
public:
    static constexpr GLenum kTextureUnit = GL_TEXTURE1;
    static constexpr int kSmallestGrid = 2;
    static constexpr int kLargestGrid = 256;

    ZarvelGLLookupTexture() = default;
    ~ZarvelGLLookupTexture();
    ZarvelGLLookupTexture(const ZarvelGLLookupTexture&) = delete;
    ZarvelGLLookupTexture& operator=(const ZarvelGLLookupTexture&) = delete;

    // Uploads n^3 grid points of unsigned bytes, red varying fastest, in
    // GL_RGB (the host's display table) or GL_RGBA; the current context's.
    // Reuses the texture name of an earlier upload. Pixel storage, the
    // active unit and unit 1's 3D binding are as before on every path.
    // 0, 1005 for bad data, a grid size or format, or the first GL error
    // (logged); after a failure IsValid() is false.
    [[nodiscard]] int Upload(const void* data, GLenum format, int gridSize);
    // Deletes the texture (no-op without one).
    void Release();

    bool IsValid() const { return m_valid; }
    GLuint Name() const { return m_name; }
    int GridSize() const { return m_gridSize; }

private:
    [[nodiscard]] int Define(const void* data, GLenum format, int gridSize);

    GLuint m_name = 0;
    int m_gridSize = 0;
    bool m_valid = false;
    ZarvelGLContext m_context;  // where m_name lives
};
