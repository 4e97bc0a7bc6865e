/*
 * Builds scaled copies of one image tile on demand and caches them by level, each level above 0
 * drawn straight from level 0. A slot in m_mipMapList holds the tile, and its m_mipInUse flag
 * tells whether GetImageAtLevel may hand it back without redrawing. Level 0 must be supplied
 * through Init, ReplaceTopLevelImage or AdoptTopLevelImage before a level is requested. Changing
 * level 0 clears the other flags, so later requests redraw those levels in the tiles they already
 * have. The destructor deletes the tiles still listed.
 */
#include "ZarvelImageMipMap.h"

#include <cmath>
#include <memory>
#include <new>

#include "ZarvelBlitter.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelUtils.h"

namespace {

// Level 0 shares what the tile borrows and copies what it owns.
int cloneModeFor(const ZarvelImageTile& tile) { return tile.borrowsStorage() ? 2 : 1; }

// A clone of tile as a new level 0, or null with the failure in status.
std::unique_ptr<ZarvelImageTile> cloneOf(ZarvelImageTile* tile, int& status)
{
    status = 0;
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        status = kZarvelBadArgument;
        return nullptr;
    }
    // Held by a unique_ptr, so a tile whose clone fails is freed on the early return and Init
    // leaves its slot empty.
    std::unique_ptr<ZarvelImageTile> level(new (std::nothrow) ZarvelImageTile);
    if (!level) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        status = kZarvelOutOfMemory;
        return nullptr;
    }
    status = level->clone(tile, cloneModeFor(*tile));
    if (status != 0)
        return nullptr;
    return level;
}

// Whether a level tile already has the size and format a request needs.
bool fits(const ZarvelImageTile& tile, const ZarvelImageTile& top, int rows, int columns)
{
    // Format counts as well as size: going from an 8-bit to a 16-bit level 0 forces a new buffer
    // even at equal dimensions. The last test catches a tile that has no buffer yet.
    return tile.rows() == rows && tile.columns() == columns && tile.m_planes == top.m_planes &&
           tile.m_planeBytes == top.m_planeBytes && !tile.m_internalBufPtr.empty();
}

} // namespace

ZarvelImageMipMap::~ZarvelImageMipMap() { deleteLevels(); }

// Nulling each slot after the delete lets the list be filled again and makes a second call
// harmless.
void ZarvelImageMipMap::deleteLevels()
{
    for (int level = 0; level < kLevels; ++level) {
        delete m_mipMapList[level];
        m_mipMapList[level] = nullptr;
        m_mipInUse[level] = false;
    }
}

int ZarvelImageMipMap::Init(ZarvelImageTile* tile)
{
    // A second Init replaces level 0 like ReplaceTopLevelImage, so nothing
    // leaks and tiles handed out stay valid.
    if (m_mipMapList[0] != nullptr)
        return ReplaceTopLevelImage(tile);
    int status = 0;
    std::unique_ptr<ZarvelImageTile> top = cloneOf(tile, status);
    if (!top)
        return status;
    m_mipMapList[0] = top.release();
    m_mipInUse[0] = true;
    return 0;
}

// Init and this method hand over to each other depending on whether level 0 exists, so one of them
// does the work and the calls can't loop. A failed clone returns before the flags of the other
// levels are touched.
int ZarvelImageMipMap::ReplaceTopLevelImage(ZarvelImageTile* tile)
{
    if (m_mipMapList[0] == nullptr)
        return Init(tile);
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Re-cloned in place: a level-0 tile handed out before stays valid.
    if (const int status = m_mipMapList[0]->clone(tile, cloneModeFor(*tile)); status != 0)
        return status;
    topLevelReplaced();
    return 0;
}

// Passes the caller's tile to adoptStorage instead of cloning it, first creating an empty level 0
// if there is none.
int ZarvelImageMipMap::AdoptTopLevelImage(ZarvelImageTile& tile)
{
    if (m_mipMapList[0] == nullptr) {
        m_mipMapList[0] = new (std::nothrow) ZarvelImageTile;
        if (m_mipMapList[0] == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
    }
    if (const int status = m_mipMapList[0]->adoptStorage(tile); status != 0)
        return status;
    topLevelReplaced();
    return 0;
}

// Marks the smaller levels stale but keeps their tiles, so GetImageAtLevel can reuse the buffers
// if they still fit.
void ZarvelImageMipMap::topLevelReplaced()
{
    m_mipInUse[0] = true;
    for (int level = 1; level < kLevels; ++level)
        m_mipInUse[level] = false;
}

// The returned tile stays owned by this object, so the caller must not delete it. Null means the
// level is out of range, too small to exist, without a level 0, or out of memory.
ZarvelImageTile* ZarvelImageMipMap::GetImageAtLevel(int level)
{
    if (level < 0 || level >= kLevels) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return nullptr;
    }
    if (m_mipInUse[level] && m_mipMapList[level] != nullptr)
        return m_mipMapList[level];
    const ZarvelImageTile* top = m_mipMapList[0];
    if (top == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return nullptr;
    }
    const float mag = ZarvelUtils::levelToMag(level);
    const ZarvelScene& scene = top->m_rScene;
    // The size is the difference of two scaled edges, not a scaled height, so scenes that share an
    // edge also share its pixel position and meet without a gap.
    const int rows = ZarvelScene::pixelEdge(scene.m_top + scene.m_height, mag) - ZarvelScene::pixelEdge(scene.m_top, mag);
    const int columns =
        ZarvelScene::pixelEdge(scene.m_left + scene.m_width, mag) - ZarvelScene::pixelEdge(scene.m_left, mag);
    // High levels of a small image shrink below one pixel on a side; such a level doesn't exist.
    if (rows < 1 || columns < 1) {
        ZarvelErrors::LogEntry("ZarvelImageMipMap::GetImageAtLevel> Requesting a level (%d) beyond max image level\n",
                               level);
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return nullptr;
    }

    ZarvelImageTile* tile = m_mipMapList[level];
    if (tile == nullptr) {
        tile = new (std::nothrow) ZarvelImageTile;
        if (tile == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return nullptr;
        }
        m_mipMapList[level] = tile;
    }
    // Level 0 is excluded because it is the source of the drawing below, and a fresh buffer would
    // lose its pixels.
    if (level > 0 && !fits(*tile, *top, rows, columns)) {
        // A new level, or one sized for an earlier level 0: (re)made in the
        // same tile, so a pointer handed out before stays valid.
        tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
        tile->m_bHasTransparency = top->m_bHasTransparency;
        if (tile->alloc(top->m_planeBytes, top->m_planes) != 0) {
            delete tile; // logged by alloc; the level stays absent
            m_mipMapList[level] = nullptr;
            m_mipInUse[level] = false;
            return nullptr;
        }
    }
    // Both rectangles run top, left, bottom, right, so rows come before columns.
    const VRect dstRect{0, 0, rows, columns};
    const VRect srcRect{0, 0, static_cast<int32_t>(scene.m_height), static_cast<int32_t>(scene.m_width)};
    (void)ZarvelBlitter::blit(kBlitBilinear, tile, m_mipMapList[0], dstRect, srcRect);
    m_mipInUse[level] = true;
    return tile;
}

ZarvelImageTile* ZarvelImageMipMap::GetBestImageForMag(float mag)
{
    const int level = ZarvelUtils::magToLevel(mag);
    // Only the upper bound is tested here; GetImageAtLevel rejects a negative level.
    if (level >= kLevels) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return nullptr;
    }
    return GetImageAtLevel(level);
}

// Clears the flag and frees nothing: the tile stays in its slot, and the next request for a level
// above 0 redraws it.
int ZarvelImageMipMap::ReleaseImageAtLevel(int level)
{
    if (level < 0 || level >= kLevels) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    m_mipInUse[level] = false;
    return 0;
}

int ZarvelImageMipMap::Refresh()
{
    for (int level = 1; level < kLevels; ++level) {
        if (m_mipMapList[level] == nullptr)
            continue;
        // Without clearing the flag, GetImageAtLevel would return the cached tile unchanged.
        // Levels that have no tile are skipped, so a refresh creates no new ones.
        m_mipInUse[level] = false;
        if (GetImageAtLevel(level) == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
    }
    return 0;
}

// Forgets the tiles without deleting them, unlike deleteLevels, so the destructor no longer frees
// the ones listed until now.
void ZarvelImageMipMap::Reset()
{
    for (int level = 0; level < kLevels; ++level) {
        m_mipMapList[level] = nullptr;
        m_mipInUse[level] = false;
    }
}
