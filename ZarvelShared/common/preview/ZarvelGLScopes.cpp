/*
 * Saves pieces of GL state on construction and writes them back on destruction, so that transfers
 * can rely on known settings without disturbing the caller. The pixel storage scope picks the
 * unpack or pack names once and then handles both directions with the same loops. A separate
 * helper sets a bound texture's filtering and wrapping, which it does not restore.
 */
#include "ZarvelGLScopes.h"

#include <cstddef>

namespace {

// Both lists must keep the same order: the constructor treats entry 0 as the alignment, and
// SetRowLength writes entry 1.
constexpr std::array<GLenum, 8> kUnpackNames = {GL_UNPACK_ALIGNMENT,   GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS,
                                                GL_UNPACK_SKIP_PIXELS, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES,
                                                GL_UNPACK_SWAP_BYTES,  GL_UNPACK_LSB_FIRST};
constexpr std::array<GLenum, 8> kPackNames = {GL_PACK_ALIGNMENT,   GL_PACK_ROW_LENGTH,  GL_PACK_SKIP_ROWS,
                                              GL_PACK_SKIP_PIXELS, GL_PACK_IMAGE_HEIGHT, GL_PACK_SKIP_IMAGES,
                                              GL_PACK_SWAP_BYTES,  GL_PACK_LSB_FIRST};

} // namespace

ZarvelGLPixelStoreScope::ZarvelGLPixelStoreScope(Direction direction)
    : m_names(direction == Direction::kUnpack ? kUnpackNames : kPackNames)
{
    for (int i = 0; i < kParameters; ++i) {
        glGetIntegerv(m_names[i], &m_saved[i]);
        // With alignment 4, a row of 5 RGB byte pixels would be taken as 16 bytes instead of 15,
        // shearing tightly packed data.
        glPixelStorei(m_names[i], i == 0 ? 1 : 0);  // alignment 1, everything else 0
    }
}

ZarvelGLPixelStoreScope::~ZarvelGLPixelStoreScope()
{
    for (int i = 0; i < kParameters; ++i)
        glPixelStorei(m_names[i], m_saved[i]);
}

// Needs no undoing by the caller, since the destructor writes back the value saved before
// construction.
void ZarvelGLPixelStoreScope::SetRowLength(int pixels) { glPixelStorei(m_names[1], pixels); }

ZarvelGLActiveTextureScope::ZarvelGLActiveTextureScope() { glGetIntegerv(GL_ACTIVE_TEXTURE, &m_saved); }

ZarvelGLActiveTextureScope::~ZarvelGLActiveTextureScope() { glActiveTexture(static_cast<GLenum>(m_saved)); }

ZarvelGLPixelTransferScaleScope::ZarvelGLPixelTransferScaleScope(float colourScale, float alphaScale)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        glGetFloatv(kNames[i], &m_saved[i]);
        // The first three names are red, green and blue; the fourth is alpha.
        glPixelTransferf(kNames[i], i < 3 ? colourScale : alphaScale);
    }
}

ZarvelGLPixelTransferScaleScope::~ZarvelGLPixelTransferScaleScope()
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        glPixelTransferf(kNames[i], m_saved[i]);
}

void ZarvelSetLinearClampToEdge(GLenum target)
{
    // The default minifying filter needs mipmaps; without them a texture that has only level 0
    // would be incomplete and could not be sampled properly.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only a 3D texture is sampled along the third axis.
    if (target == GL_TEXTURE_3D)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}
