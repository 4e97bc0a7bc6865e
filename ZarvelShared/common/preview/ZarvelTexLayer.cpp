/*
 * Keeps one layer's image on the GPU as square textures, cut from the mip level that suits the
 * scene being shown, and draws them as quads. MakeSceneResident picks the level, drops that
 * level's tiles outside the scene and uploads what is lacking; Draw only looks tiles up, so it has
 * to follow MakeSceneResident for the same scene. Both get their tile range from
 * SceneToTexTileRect, and m_imageTiles is the shared record of the textures made. m_glContext
 * remembers the context current at the last MakeSceneResident, and deleting and drawing switch to
 * it.
 */
#include "ZarvelTexLayer.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <new>

#include "ZarvelDepthKernels.h"
#include "ZarvelErrors.h"
#include "ZarvelGLErrors.h"
#include "ZarvelGLHost.h"
#include "ZarvelGLScopes.h"
#include "ZarvelImageMipMap.h"
#include "ZarvelImageTile.h"
#include "ZarvelUtils.h"

namespace {

// Room for the largest tile supported, four planes of two bytes: 256 * 256 * 4 * 2 = 524288 bytes.
constexpr size_t kStagingBytes = size_t{ZarvelTexLayer::kTileSize} * ZarvelTexLayer::kTileSize * 4 * 2;

// The context current while a scope runs, put back when it goes.
class ContextScope {
public:
    explicit ContextScope(const ZarvelGLContext& wanted) : m_previous(ZarvelGLContext::Current())
    {
        // A context without a host is not an error: nothing is switched and the status stays 0.
        if (wanted.Host() != nullptr && !(wanted == m_previous))
            m_status = wanted.Restore();
        m_switched = m_status == 0 && wanted.Host() != nullptr && !(wanted == m_previous);
    }
    ~ContextScope()
    {
        // With no host current beforehand there is nothing to go back to, so the wanted context
        // stays current.
        if (m_switched && m_previous.Host() != nullptr)
            (void)m_previous.Restore();
    }
    // A copy would put the previous context back a second time, at the wrong moment.
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    int status() const { return m_status; }

private:
    ZarvelGLContext m_previous;
    int m_status = 0;
    // True only after a switch that succeeded, so a failed or needless one is not undone.
    bool m_switched = false;
};

} // namespace


// How one image's pixels travel to and from a texture.
struct ZarvelTexLayer::PixelLayout {
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    GLint internalFormat = GL_RGBA8;
    int pixelBytes = 0;

    // 1005 (logged) for plane counts other than 1, 3, 4 and plane bytes
    // other than 1, 2: wider samples would upload as garbage.
    static int Of(const ZarvelImageTile& image, PixelLayout& layout)
    {
        const int planes = image.m_planes;
        const int planeBytes = image.m_planeBytes;
        if ((planes != 1 && planes != 3 && planes != 4) || (planeBytes != 1 && planeBytes != 2)) {
            ZARVEL_LOG_EVENT(kZarvelBadArgument);
            return kZarvelBadArgument;
        }
        layout.format = planes == 1 ? GL_ALPHA : planes == 3 ? GL_RGB : GL_RGBA;
        layout.pixelBytes = planes * planeBytes;
        if (planeBytes == 2) {
            layout.type = GL_UNSIGNED_SHORT;
            layout.internalFormat = GL_RGBA16;
        }
        return 0;
    }

    // The layout and the size of tile (row, col) of a level image; 1005
    // (logged) for no image, an unsupported layout or a tile outside it.
    static int OfTile(const ZarvelImageTile* image, int row, int col, PixelLayout& layout, int& w, int& h)
    {
        if (image == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelBadArgument);
            return kZarvelBadArgument;
        }
        if (const int status = Of(*image, layout); status != 0)
            return status;
        w = ZarvelTexTileGrid::TileExtent(image->columns(), col);
        h = ZarvelTexTileGrid::TileExtent(image->rows(), row);
        // TileExtent answers 0 for an index outside the image, which is how a bad row or column
        // shows up here.
        if (w <= 0 || h <= 0) {
            ZARVEL_LOG_EVENT(kZarvelBadArgument);
            return kZarvelBadArgument;
        }
        return 0;
    }
};

ZarvelTexLayer::ZarvelTexLayer(ZarvelGLShaderManager* shaderManager) : m_shaderManager(shaderManager)
{
    // A constructor has no status to return, so a failed allocation is only logged; StagingBuffer
    // tries again when the memory is needed.
    m_staging.reset(new (std::nothrow) unsigned char[kStagingBytes]);
    if (!m_staging)
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
}

ZarvelTexLayer::~ZarvelTexLayer() { (void)RemoveAllResidentImageTile(); }

int ZarvelTexLayer::Release()
{
    const int status = RemoveAllResidentImageTile();
    m_imageMipMap.reset();
    m_currentMipLevel = 0;
    return status;
}

// The level is the one set by the last MakeSceneResident, or 0 after AttachImage or Release.
ZarvelScene ZarvelTexLayer::GetFullScene() const { return GetFullSceneAtLevel(m_currentMipLevel); }

ZarvelScene ZarvelTexLayer::GetFullSceneAtLevel(int level) const
{
    const float mag = ZarvelUtils::levelToMag(std::clamp(level, 0, ZarvelImageMipMap::kLevels - 1));
    ZarvelScene scene = m_layerScene;
    // The level 0 image's own scene takes precedence; the layer's scene serves a blank layer.
    if (m_imageMipMap && m_imageMipMap->m_mipMapList[0] != nullptr)
        scene = m_imageMipMap->m_mipMapList[0]->m_rScene;
    // Level n is level 0 at 1 / 2^n: the region stays, the magnification
    // scales (the mip map sizes its levels by the same pixel-edge rule).
    scene.m_hMag = mag;
    scene.m_vMag = mag;
    return scene;
}

// The tile range is inclusive at both ends. At level 0, a scene covering pixel columns 300 to 700
// gives left = 300 / 256 = 1 and right = ceil(700 / 256) - 1 = 2. An empty span gives a last tile
// of -1, so loops over it do not run.
ZarvelTexTileRect ZarvelTexLayer::SceneToTexTileRect(const ZarvelScene& scene) const
{
    const int level = ZarvelTexTileGrid::MipLevelForScene(scene);
    const ZarvelScene full = GetFullSceneAtLevel(level);
    return ZarvelTexTileGrid::SceneToTexTileRect(scene, full.m_hMag, full.columns(), full.rows());
}

// Tiles marked invalid are found too. The pointer holds only until that tile is removed from the
// list.
const ZarvelTexTile* ZarvelTexLayer::FindImageTile(int row, int col, int level) const
{
    for (const ZarvelTexTile& tile : m_imageTiles)
        if (tile.tileRow == row && tile.tileCol == col && tile.mipLevel == level)
            return &tile;
    return nullptr;
}

bool ZarvelTexLayer::IsImageTileResident(int row, int col, int level) const
{
    return FindImageTile(row, col, level) != nullptr;
}

// Only reserves a texture name in the current context and records it; the pixels come from
// WriteToVRAM. UploadTile relies on the new tile being at the front of the list.
GLuint ZarvelTexLayer::AddResidentImageTile(int row, int col, int level)
{
    ZarvelTexTile tile;
    glGenTextures(1, &tile.texName);
    tile.tileRow = row;
    tile.tileCol = col;
    tile.mipLevel = level;
    m_imageTiles.push_front(tile);
    return tile.texName;
}

int ZarvelTexLayer::ReleaseResidentTile(GLuint texName) const
{
    // Without its context the texture went with the context.
    if (!ZarvelGLHost::IsLive(m_glContext.Host()))
        return 0;
    // Texture names mean something only within their context, so the delete has to run in the
    // remembered one and not in whichever view is current.
    const ContextScope context(m_glContext);
    if (context.status() != 0)
        return context.status();
    if (glIsTexture(texName) == GL_FALSE) {
        ZarvelErrors::LogEntry("ZarvelTexLayer::ReleaseResidentTile(0x%04x)> %u is NOT a texture!\n",
                               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) & 0xFFFF), texName);
        return 0;
    }
    // Errors left by earlier GL calls would otherwise be reported as a failure of this delete.
    ZarvelGLErrors::ClearGLError();
    glDeleteTextures(1, &texName);
    return ZARVEL_GL_CHECK();
}

int ZarvelTexLayer::RemoveAllResidentImageTile()
{
    int status = 0;
    for (const ZarvelTexTile& tile : m_imageTiles)
        status = ReleaseResidentTile(tile.texName);
    // The records go even when a delete failed, so no later call draws or deletes those names
    // again.
    m_imageTiles.clear();
    return status;
}

int ZarvelTexLayer::ReleaseResidentTilesAtLevel(int level)
{
    int status = 0;
    m_imageTiles.remove_if([&](const ZarvelTexTile& tile) {
        if (tile.mipLevel != level)
            return false;
        status = ReleaseResidentTile(tile.texName);
        return true;
    });
    // Only levels from 1 up give back their mip map image; level 0 stays, as GetFullSceneAtLevel
    // reads its scene.
    if (level >= 1 && m_imageMipMap)
        (void)m_imageMipMap->ReleaseImageAtLevel(level);
    return status;
}

int ZarvelTexLayer::EvictOutside(const ZarvelTexTileRect& rect, int level)
{
    int status = 0;
    m_imageTiles.remove_if([&](const ZarvelTexTile& tile) {
        // Tiles of other levels are left alone, so zooming back to a level can find its tiles
        // still resident.
        if (tile.mipLevel != level || rect.contains(tile.tileRow, tile.tileCol))
            return false;
        const int released = ReleaseResidentTile(tile.texName);
        if (released != 0)
            status = released; // logged where found; the tile is gone either way
        return true;
    });
    return status;
}

uint64_t ZarvelTexLayer::GetResidentTileByteCount() const
{
    if (!m_imageMipMap)
        return 0;
    uint64_t bytes = 0;
    for (const ZarvelTexTile& tile : m_imageTiles) {
        // Sized by the image's own samples for a full tile, even at the image's edge: three planes
        // of one byte count 256 * 256 * 3 = 196608 bytes. Tiles whose level has no image at the
        // moment add nothing.
        const ZarvelImageTile* level = m_imageMipMap->m_mipMapList[tile.mipLevel];
        if (level != nullptr)
            bytes += uint64_t{kTileSize} * kTileSize * static_cast<uint64_t>(level->m_planes) *
                     static_cast<uint64_t>(level->m_planeBytes);
    }
    return bytes;
}

// The old image and its tiles are dropped before the new one is checked, so any failure leaves a
// blank layer that already has the new scene.
int ZarvelTexLayer::AttachImage(ZarvelImageTile* tile, const ZarvelScene& scene)
{
    m_layerScene = scene;
    (void)RemoveAllResidentImageTile();
    m_imageMipMap.reset();
    m_currentMipLevel = 0;
    if (tile == nullptr)
        return 0; // a blank layer
    // The layout itself is not kept; working it out here refuses an unsupported image at once
    // instead of at the first tile upload.
    PixelLayout layout;
    if (const int status = PixelLayout::Of(*tile, layout); status != 0)
        return status;
    std::unique_ptr<ZarvelImageMipMap> mipMap(new (std::nothrow) ZarvelImageMipMap);
    if (!mipMap) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    if (const int status = mipMap->Init(tile); status != 0)
        return status;
    // Handed over only after Init succeeded, so the layer never holds a half-made mip map.
    m_imageMipMap = std::move(mipMap);
    return 0;
}

// Unlike AttachImage, a null or unsupported tile is refused before anything is dropped, so the
// current image and its textures survive that failure. The existing mip map object is kept and
// given the new top level.
int ZarvelTexLayer::ReplaceImage(ZarvelImageTile* tile, const ZarvelScene& scene)
{
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (!m_imageMipMap)
        return AttachImage(tile, scene);
    PixelLayout layout;
    if (const int status = PixelLayout::Of(*tile, layout); status != 0)
        return status;
    (void)RemoveAllResidentImageTile();
    return m_imageMipMap->ReplaceTopLevelImage(tile);
}

int ZarvelTexLayer::MakeSceneResident(const ZarvelScene& scene)
{
    const int level = ZarvelTexTileGrid::MipLevelForScene(scene);
    // DrawOneTexTile sizes its quads by this level, so it has to match the scene that Draw is
    // given next.
    m_currentMipLevel = level;
    ZarvelImageTile* image = nullptr;
    if (m_imageMipMap) {
        // Fetched before any eviction, so a level that cannot be had leaves the resident tiles as
        // they were.
        image = m_imageMipMap->GetImageAtLevel(level);
        if (image == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
    }
    const ZarvelTexTileRect rect = SceneToTexTileRect(scene);
    // Eviction comes before m_glContext is replaced, because ReleaseResidentTile deletes in the
    // remembered context. A failed delete is logged but does not stop the uploads.
    if (const int status = EvictOutside(rect, level); status != 0)
        ZARVEL_LOG_EVENT(status);
    m_glContext = ZarvelGLContext::Current();
    // A blank layer has nothing to upload, though its context is remembered by now.
    if (image == nullptr)
        return 0;
    // The first failed upload ends the work; tiles uploaded before it stay resident and are not
    // written again on the next call.
    for (int row = rect.top; row <= rect.bottom; ++row)
        for (int col = rect.left; col <= rect.right; ++col)
            if (const int status = UploadTile(image, row, col, level); status != 0)
                return status;
    return 0;
}

// Leaves a tile in one of three states: valid after a write, kept but invalid when the write
// answers kTileNotReady, or removed after an error. A valid tile returns at once, while an invalid
// one is written again into the same texture name.
int ZarvelTexLayer::UploadTile(ZarvelImageTile* image, int row, int col, int level)
{
    auto found = std::find_if(m_imageTiles.begin(), m_imageTiles.end(), [&](const ZarvelTexTile& tile) {
        return tile.tileRow == row && tile.tileCol == col && tile.mipLevel == level;
    });
    if (found != m_imageTiles.end() && !found->invalid)
        return 0;
    if (found == m_imageTiles.end()) {
        AddResidentImageTile(row, col, level);
        // AddResidentImageTile puts the new tile at the front.
        found = m_imageTiles.begin();
    }
    const int status = WriteToVRAM(image, row, col, found->texName);
    if (status == kTileNotReady) {
        found->invalid = true;
        return 0;
    }
    if (status != 0) {
        ZARVEL_LOG_EVENT(status);
        // An empty texture would draw as black: the tile is not kept.
        (void)ReleaseResidentTile(found->texName);
        m_imageTiles.erase(found);
        return status;
    }
    found->invalid = false;
    return 0;
}

// One buffer serves both StageTile and ReadFromVRAM, so its content lasts only until the next use
// of either. The layer keeps ownership.
unsigned char* ZarvelTexLayer::StagingBuffer()
{
    if (!m_staging) {
        m_staging.reset(new (std::nothrow) unsigned char[kStagingBytes]);
        if (!m_staging)
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
    }
    return m_staging.get();
}

// Builds a full-size tile from a part of w by h pixels and repeats the last column and row once
// beyond the edge. DrawOneTexTile ends its quad exactly at that edge, where linear filtering mixes
// in the next texel; a zero there would darken the rim. Needs a tile inside the image, as OfTile
// ensures, since the repeat reads pixel w - 1 and row h - 1.
const unsigned char* ZarvelTexLayer::StageTile(const ZarvelImageTile& image, int row, int col,
                                               const PixelLayout& layout)
{
    unsigned char* staging = StagingBuffer();
    if (staging == nullptr)
        return nullptr;
    const int w = ZarvelTexTileGrid::TileExtent(image.columns(), col);
    const int h = ZarvelTexTileGrid::TileExtent(image.rows(), row);
    const size_t pixelBytes = static_cast<size_t>(layout.pixelBytes);
    const size_t rowBytes = kTileSize * pixelBytes;
    const size_t copied = static_cast<size_t>(w) * pixelBytes;
    // For an image 600 pixels wide with three one-byte planes, column 2 has w = 600 - 512 = 88, so
    // 264 bytes are copied from offset 1536 into a row of 768.
    const size_t columnOffset = static_cast<size_t>(col) * kTileSize * pixelBytes;
    for (int y = 0; y < kTileSize; ++y) {
        unsigned char* out = staging + static_cast<size_t>(y) * rowBytes;
        // Row h itself is let through: the std::min below makes it a copy of row h - 1. With h =
        // 88, row 88 repeats row 87 and rows 89 to 255 are zero.
        if (y > h) {
            std::memset(out, 0, rowBytes);
            continue;
        }
        const unsigned char* in = image.bits(row * kTileSize + std::min(y, h - 1));
        if (in == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return nullptr;
        }
        std::memcpy(out, in + columnOffset, copied);
        if (w < kTileSize) {
            // There is room for the repeated pixel because w is below the tile size. In the
            // 88-pixel example it fills bytes 264 to 266, and the 501 bytes after it become zero.
            std::memcpy(out + copied, out + copied - pixelBytes, pixelBytes);
            std::memset(out + copied + pixelBytes, 0, rowBytes - copied - pixelBytes);
        }
    }
    // Converts the staged copy, so the image keeps its own sample range. The count is in samples,
    // hence the division by 2.
    if (layout.type == GL_UNSIGNED_SHORT)
        ZarvelDepthKernels::toFull16(reinterpret_cast<uint16_t*>(staging), kTileSize * rowBytes / 2);
    return staging;
}

// Fills the texture in the context current at the call; it does not switch contexts itself, so
// texName has to belong to that one.
int ZarvelTexLayer::WriteToVRAM(ZarvelImageTile* image, int row, int col, GLuint texName)
{
    PixelLayout layout;
    int w = 0;
    int h = 0;
    if (const int status = PixelLayout::OfTile(image, row, col, layout, w, h); status != 0)
        return status;
    // Whole 8-bit tiles go straight from the image rows when they are
    // evenly spaced (always within one 256-row band); the rest through
    // staging, where 16-bit samples are also taken to the full range.
    const unsigned char* source = nullptr;
    // A row length of 0 tells GL that rows are as long as the upload is wide, which is how
    // StageTile packs them.
    int rowLength = 0;
    const int firstRow = row * kTileSize;
    const unsigned char* first = image->bits(firstRow);
    if (w == kTileSize && h == kTileSize && first != nullptr && layout.type == GL_UNSIGNED_BYTE) {
        const unsigned char* second = image->bits(firstRow + 1);
        const unsigned char* last = image->bits(firstRow + kTileSize - 1);
        const ptrdiff_t stride = second != nullptr ? second - first : 0;
        // GL takes the row length in pixels, so the stride has to be a whole number of them: 3000
        // bytes at 3 bytes a pixel gives 1000, while 3001 goes through staging. Comparing the last
        // row catches a tile whose rows do not lie in one evenly spaced run.
        if (stride > 0 && stride % layout.pixelBytes == 0 && last == first + stride * (kTileSize - 1)) {
            source = first + static_cast<size_t>(col) * kTileSize * static_cast<size_t>(layout.pixelBytes);
            rowLength = static_cast<int>(stride / layout.pixelBytes);
        }
    }
    if (source == nullptr) {
        source = StageTile(*image, row, col, layout);
        // StageTile returns null for two reasons; a buffer that exists means an image row was
        // missing.
        if (source == nullptr)
            return m_staging ? kZarvelMissingObject : kZarvelOutOfMemory;
    }

    ZarvelGLErrors::ClearGLError();
    ZarvelGLPixelStoreScope unpack(ZarvelGLPixelStoreScope::Direction::kUnpack);
    unpack.SetRowLength(rowLength);
    // Scales of 1 keep GL from altering the samples on their way in.
    const ZarvelGLPixelTransferScaleScope scales(1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texName);
    int status = ZARVEL_GL_CHECK();
    if (status == 0) {
        // The texture has the full tile size even for an edge tile, which is why DrawOneTexTile
        // divides by kTileSize for its texture coordinates.
        glTexImage2D(GL_TEXTURE_2D, 0, layout.internalFormat, kTileSize, kTileSize, 0, layout.format, layout.type,
                     source);
        status = ZARVEL_GL_CHECK();
    }
    if (status == 0) {
        ZarvelSetLinearClampToEdge(GL_TEXTURE_2D);
        // Modulating multiplies the texels by the current colour, so the colour set by the caller
        // affects the drawn tile.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        status = ZARVEL_GL_CHECK();
    }
    return status;
}

// The reverse of WriteToVRAM: the whole texture is read into staging, but only the w by h pixels
// inside the image are copied back, so StageTile's repeated edge and zeros never reach it. Like
// the upload, it works in the current context.
int ZarvelTexLayer::ReadFromVRAM(ZarvelImageTile* image, int row, int col, GLuint texName)
{
    PixelLayout layout;
    int w = 0;
    int h = 0;
    if (const int status = PixelLayout::OfTile(image, row, col, layout, w, h); status != 0)
        return status;
    unsigned char* staging = StagingBuffer();
    if (staging == nullptr)
        return kZarvelOutOfMemory;

    ZarvelGLErrors::ClearGLError();
    {
        const ZarvelGLPixelStoreScope pack(ZarvelGLPixelStoreScope::Direction::kPack);
        const ZarvelGLPixelTransferScaleScope scales(1.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, texName);
        glGetTexImage(GL_TEXTURE_2D, 0, layout.format, layout.type, staging);
        if (const int status = ZARVEL_GL_CHECK(); status != 0)
            return status;
    }
    const size_t pixelBytes = static_cast<size_t>(layout.pixelBytes);
    for (int y = 0; y < h; ++y) {
        unsigned char* out = image->bits(row * kTileSize + y);
        if (out == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
        // Staging rows are a full tile apart even when w is smaller, because GL returns the whole
        // texture.
        unsigned char* in = staging + static_cast<size_t>(y) * kTileSize * pixelBytes;
        // Undoes the full-range step of StageTile, in staging and only for the samples about to be
        // copied.
        if (layout.type == GL_UNSIGNED_SHORT)
            ZarvelDepthKernels::toHost16(reinterpret_cast<uint16_t*>(in), static_cast<size_t>(w) * pixelBytes / 2);
        std::memcpy(out + static_cast<size_t>(col) * kTileSize * pixelBytes, in, static_cast<size_t>(w) * pixelBytes);
    }
    return 0;
}

int ZarvelTexLayer::Draw(const ZarvelScene& scene, int filter)
{
    const int level = ZarvelTexTileGrid::MipLevelForScene(scene);
    const float levelMag = ZarvelUtils::levelToMag(level);
    // Quads are laid out in pixels of the mip level, so the matrix makes up the rest of the
    // magnification. A scene at 2.0 draws level 0, whose magnification is 1, with a scale of 2,
    // and a 256-pixel tile covers 512.
    const float scale = std::max(scene.m_hMag, scene.m_vMag) / levelMag;
    const ZarvelTexTileRect rect = SceneToTexTileRect(scene);
    const ContextScope context(m_glContext);
    if (context.status() != 0)
        return context.status();

    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(scale, scale, 1.0f);
    int status = 0;
    // An error ends the loops through their conditions and not by a return, so glPopMatrix below
    // still balances the push.
    for (int row = rect.top; row <= rect.bottom && status == 0; ++row) {
        for (int col = rect.left; col <= rect.right && status == 0; ++col) {
            const ZarvelTexTile* tile = FindImageTile(row, col, level);
            if (tile == nullptr) {
                // On a blank layer lacking tiles are normal and pass silently; with an image they
                // are logged and leave a gap, but the other tiles are still drawn.
                if (m_imageMipMap) {
                    ZARVEL_LOG_EVENT(kZarvelMissingObject);
                    ZarvelErrors::LogEntry("ZarvelTexLayer::Draw> Missing tile for row:%d, col:%d\n", row, col);
                }
                continue;
            }
            // A name from glGenTextures becomes a texture only when first bound, so a tile that
            // has not been written yet is skipped.
            if (glIsTexture(tile->texName) == GL_FALSE)
                continue;
            status = DrawOneTexTile(tile->texName, row, col, filter);
        }
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return status;
}

int ZarvelTexLayer::DrawOneTexTile(GLuint texName, int row, int col, int filter) const
{
    ZarvelGLErrors::ClearGLError();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texName);
    // Set at each draw, so the filter can change without a new upload; it replaces the linear one
    // set by WriteToVRAM.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Checked before glBegin, since GL does not allow glGetError between glBegin and glEnd.
    if (const int status = ZARVEL_GL_CHECK(); status != 0)
        return status;
    const ZarvelScene full = GetFullScene();
    const int w = ZarvelTexTileGrid::TileExtent(full.columns(), col);
    const int h = ZarvelTexTileGrid::TileExtent(full.rows(), row);
    const float x0 = static_cast<float>(col * kTileSize);
    const float y0 = static_cast<float>(row * kTileSize);
    const float x1 = x0 + static_cast<float>(w);
    const float y1 = y0 + static_cast<float>(h);
    // Only the part of the texture that holds image pixels is shown: 88 of 256 columns give s =
    // 0.34375.
    const float s = static_cast<float>(w) / kTileSize;
    const float t = static_cast<float>(h) / kTileSize;
    glBegin(GL_QUADS);
    // The corners run top left, bottom left, bottom right, top right, with t growing along y so
    // that the tile's first row lies at y0.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(0.0f, t);
    glVertex2f(x0, y1);
    glTexCoord2f(s, t);
    glVertex2f(x1, y1);
    glTexCoord2f(s, 0.0f);
    glVertex2f(x1, y0);
    glEnd();
    return ZARVEL_GL_CHECK();
}

// Makes no GL calls, so it needs no current context. Tiles are listed newest first, the order in
// which AddResidentImageTile keeps them.
void ZarvelTexLayer::DebugDumpLayer() const
{
    ZarvelErrors::LogEntry("ZarvelTexLayer::DebugDumpLayer> LayerID = %d\n", m_layerID);
    ZarvelErrors::LogEntry("ZarvelTexLayer::DebugDumpLayer> opacity = %f, visible = %d, level = %d\n",
                           static_cast<double>(m_opacity), m_visible ? 1 : 0, m_currentMipLevel);
    ZarvelErrors::LogEntry("ZarvelTexLayer::DebugDumpLayer> scene = {%f, %f, %f, %f} at (%f, %f)\n",
                           static_cast<double>(m_layerScene.m_left), static_cast<double>(m_layerScene.m_top),
                           static_cast<double>(m_layerScene.m_width), static_cast<double>(m_layerScene.m_height),
                           static_cast<double>(m_layerScene.m_hMag), static_cast<double>(m_layerScene.m_vMag));
    for (const ZarvelTexTile& tile : m_imageTiles)
        ZarvelErrors::LogEntry("ZarvelTexLayer::DebugDumpLayer>   tile %u: row %d, col %d, level %d%s\n",
                               tile.texName, tile.tileRow, tile.tileCol, tile.mipLevel,
                               tile.invalid ? ", invalid" : "");
}
