#include "ZarvelTexTileGrid.h"

#include <algorithm>

#include "ZarvelImageMipMap.h"
#include "ZarvelUtils.h"

int ZarvelTexTileGrid::MipLevelForScene(const ZarvelScene& scene)
{
    const float mag = std::max(scene.m_hMag, scene.m_vMag);
    if (!(mag < 1.0f))
        return 0; // enlargements (and NaN) draw level 0
    return std::clamp(ZarvelUtils::magToLevel(mag), 0, ZarvelImageMipMap::kLevels - 1);
}

int ZarvelTexTileGrid::TileCount(int pixels)
{
    return pixels <= 0 ? 0 : (pixels + kTileSize - 1) >> kTileShift;
}

int ZarvelTexTileGrid::TileExtent(int pixels, int index)
{
    if (index < 0 || index >= TileCount(pixels))
        return 0;
    return std::min(kTileSize, pixels - index * kTileSize);
}

namespace {

// First and last tile of the pixel span [first, end) along an axis of
// tileCount tiles; the last is clamped to the axis as well as the first.
void SpanToTiles(int first, int end, int tileCount, int& firstTile, int& lastTile)
{
    firstTile = std::max(0, first / ZarvelTexTileGrid::kTileSize);
    // ceil(end / 256) - 1, for end >= 0.
    lastTile = end <= 0 ? -1 : (end + ZarvelTexTileGrid::kTileSize - 1) / ZarvelTexTileGrid::kTileSize - 1;
    lastTile = std::min(lastTile, tileCount - 1);
}

} // namespace

ZarvelTexTileRect ZarvelTexTileGrid::SceneToTexTileRect(const ZarvelScene& scene, float levelMag, int levelColumns,
                                                        int levelRows)
{
    ZarvelTexTileRect rect;
    SpanToTiles(ZarvelScene::pixelEdge(scene.m_left, levelMag),
                ZarvelScene::pixelEdge(scene.m_left + scene.m_width, levelMag), TileCount(levelColumns), rect.left,
                rect.right);
    SpanToTiles(ZarvelScene::pixelEdge(scene.m_top, levelMag),
                ZarvelScene::pixelEdge(scene.m_top + scene.m_height, levelMag), TileCount(levelRows), rect.top,
                rect.bottom);
    return rect;
}
