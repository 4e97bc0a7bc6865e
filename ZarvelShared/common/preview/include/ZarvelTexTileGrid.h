#pragma once

#include "ZarvelExport.h"
#include "ZarvelScene.h"

// Tiles of rows and columns in 256-pixel units at one mip level; an empty
// rectangle has right < left or bottom < top.
struct ZarvelTexTileRect {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;

    bool empty() const { return bottom < top || right < left; }
    bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    int count() const { return empty() ? 0 : (bottom - top + 1) * (right - left + 1); }
};

// How the preview cuts a mip level into textures: tiles of 256 x 256 level
// pixels from the level's top left; those of the last column and row are
// shortened to the image.
class ZARVEL_EXPORT ZarvelTexTileGrid {
public:
    static constexpr int kTileSize = 256;
    static constexpr int kTileShift = 8;

    // The coarsest mip level whose magnification is still at least the
    // scene's (the larger of its two), clamped to 0..19.
    static int MipLevelForScene(const ZarvelScene& scene);
    // Tiles along an axis of that many level pixels.
    static int TileCount(int pixels);
    // Level pixels of tile index along an axis: 256, or what remains for
    // the last one; 0 outside the axis.
    static int TileExtent(int pixels, int index);
    // The tiles at magnification levelMag that the scene's region touches,
    // within a level of levelColumns x levelRows pixels (empty when the
    // region lies outside the level).
    static ZarvelTexTileRect SceneToTexTileRect(const ZarvelScene& scene, float levelMag, int levelColumns,
                                                int levelRows);
};
