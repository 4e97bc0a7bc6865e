/*
 * Keeps one 3D texture up to date as the display's colour lookup. Upload checks its input, makes
 * sure the texture name belongs to the current context and lets Define fill it; Release switches
 * to the owning context to delete the name, then switches back.
 */
#include "ZarvelGLLookupTexture.h"

#include "ZarvelErrors.h"
#include "ZarvelGLErrors.h"
#include "ZarvelGLHost.h"
#include "ZarvelGLScopes.h"

ZarvelGLLookupTexture::~ZarvelGLLookupTexture() { Release(); }

int ZarvelGLLookupTexture::Upload(const void* data, GLenum format, int gridSize)
{
    // Cleared before the checks, so every early return leaves the lookup invalid. The texture name
    // survives a failed upload and is reused by the next.
    m_valid = false;
    if (data == nullptr || (format != GL_RGB && format != GL_RGBA) || gridSize < kSmallestGrid ||
        gridSize > kLargestGrid) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const ZarvelGLContext current = ZarvelGLContext::Current();
    if (m_name != 0 && !(current == m_context))
        Release();  // the old name belongs to another context
    // Errors left by earlier drawing would otherwise be reported as failures of this upload.
    ZarvelGLErrors::ClearGLError();
    if (m_name == 0) {
        glGenTextures(1, &m_name);
        m_context = current;
    }
    const int status = Define(data, format, gridSize);
    if (status != 0)
        return status;
    m_gridSize = gridSize;
    m_valid = true;
    return 0;
}

int ZarvelGLLookupTexture::Define(const void* data, GLenum format, int gridSize)
{
    // The caller's unit is recorded before unit 1 is selected below, and both scopes restore their
    // state after the final rebinding, which therefore still acts on unit 1.
    const ZarvelGLActiveTextureScope activeUnit;
    const ZarvelGLPixelStoreScope unpack(ZarvelGLPixelStoreScope::Direction::kUnpack);
    glActiveTexture(kTextureUnit);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &previous);
    glBindTexture(GL_TEXTURE_3D, m_name);
    int status = ZARVEL_GL_CHECK();
    if (status == 0) {
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, gridSize, gridSize, gridSize, 0, format, GL_UNSIGNED_BYTE, data);
        status = ZARVEL_GL_CHECK();
    }
    if (status == 0) {
        ZarvelSetLinearClampToEdge(GL_TEXTURE_3D);
        status = ZARVEL_GL_CHECK();
    }
    glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(previous));
    return status;
}

void ZarvelGLLookupTexture::Release()
{
    m_valid = false;
    m_gridSize = 0;
    if (m_name == 0)
        return;
    // Names are deleted in their own context; without it (the host is
    // gone) the texture went with the context.
    const ZarvelGLContext current = ZarvelGLContext::Current();
    // The liveness test must come first: an empty context has a null host, and Restore would then
    // release the current context and still return 0.
    if (ZarvelGLHost::IsLive(m_context.Host()) && m_context.Restore() == 0) {
        glDeleteTextures(1, &m_name);
        // The caller gets its own context back, or none if none was current.
        if (!(current == m_context))
            (void)current.Restore();
    }
    m_name = 0;
    m_context = ZarvelGLContext();
}
