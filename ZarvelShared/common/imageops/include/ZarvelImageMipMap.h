#pragma once

#include "ZarvelExport.h"

class ZarvelImageTile;

// An image tile and its reductions by powers of two, made on demand:
// level n is level 0 shown at magnification 1 / 2^n, made directly from
// level 0 in one bilinear stretch. A level marked stale keeps its tile and
// is refilled in it on the next request. The mip map owns every level
// tile; a level 0 that shares its source's storage needs that source to
// outlive it. Failures return null or a code and are logged.
class ZARVEL_EXPORT ZarvelImageMipMap {
public:
    static constexpr int kLevels = 20;

    ZarvelImageMipMap() = default;
    ZarvelImageMipMap(const ZarvelImageMipMap&) = delete;
    ZarvelImageMipMap& operator=(const ZarvelImageMipMap&) = delete;
    virtual ~ZarvelImageMipMap();

    // Level 0 becomes a clone of tile: sharing its storage when the tile
    // borrows it (memory object, shared bands, parent, cache), else an own
    // copy. Levels made before are dropped. 0, 1005, 1002 or clone's code.
    [[nodiscard]] int Init(ZarvelImageTile* tile);
    // Re-clones level 0 from tile in its existing tile (pointers handed out
    // stay valid) and marks every other level stale; Init when there is no
    // level 0 yet. A tile of another size is fine: stale levels are remade
    // at their new size. A failure leaves level 0 as it was.
    [[nodiscard]] int ReplaceTopLevelImage(ZarvelImageTile* tile);
    // As ReplaceTopLevelImage, but level 0 takes tile's own rows over
    // instead of copying them; tile is left without storage. 1005 when
    // tile's rows are not its own, 1002 without memory.
    [[nodiscard]] int AdoptTopLevelImage(ZarvelImageTile& tile);
    // The level's tile (still owned here), made or refilled when needed.
    virtual ZarvelImageTile* GetImageAtLevel(int level);
    ZarvelImageTile* GetBestImageForMag(float mag);
    // Marks the level stale. 0, or 1005 for a level outside 0..19.
    int ReleaseImageAtLevel(int level);
    // Remakes every existing level above 0. 0, or 1002 when one fails.
    int Refresh();
    // Forgets every level without deleting its tile.
    void Reset();

    ZarvelImageTile* m_mipMapList[kLevels] = {};
    bool m_mipInUse[kLevels] = {};

private:
    void deleteLevels();
    // Level 0 holds a new image: the reduced levels are stale.
    void topLevelReplaced();
};
