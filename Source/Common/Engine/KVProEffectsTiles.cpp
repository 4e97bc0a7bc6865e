/*
 * Records which tiles already hold the processed effect, and converts a scene into tile and mip
 * level coordinates. The record is a set of packed keys, emptied together with the current level.
 */
#include <algorithm>
#include <cmath>

#include "KVProEffects.h"
#include "ZarvelEventCodes.h"
#include "ZarvelTexLayer.h"
#include "ZarvelTexTileGrid.h"
#include "ZarvelUtils.h"

namespace {

constexpr float kTileScale = 1.0f / ZarvelTexTileGrid::kTileSize;
constexpr int kMaxMipLevel = 19;

float roundHalfUp(float v) { return std::trunc(v + 0.5f); }

}  // namespace

// Level 1, row 2, column 3 gives 0x0001000002000003.
uint64_t KVProEffects::TileKey(int row, int col, int level)
{
    // Rows and columns of 256-pixel tiles stay far below 2^24.
    return (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 48) |
           (static_cast<uint64_t>(static_cast<uint32_t>(row) & 0xFFFFFF) << 24) |
           (static_cast<uint64_t>(static_cast<uint32_t>(col) & 0xFFFFFF));
}

bool KVProEffects::IsEffectAppliedToTile(int row, int col, int level) const
{
    return m_effectAppliedTiles.count(TileKey(row, col, level)) != 0;
}

void KVProEffects::SetEffectAppliedToTile(int row, int col, int level)
{
    m_effectAppliedTiles.insert(TileKey(row, col, level));
}

void KVProEffects::ClearEffectAppliedToTiles()
{
    m_effectAppliedTiles.clear();
    // MipLevelForScene returns no level below 0, so -1 matches none and the next render with a
    // change restarts its level.
    m_curEffectMipLevel = -1;
}

VRect KVProEffects::SceneToTexTileRect(const ZarvelScene& scene)
{
    VRect rect{};
    rect.top = static_cast<int32_t>(roundHalfUp(scene.m_top * scene.m_vMag) * kTileScale);
    rect.left = static_cast<int32_t>(roundHalfUp(scene.m_left * scene.m_hMag) * kTileScale);
    // The last tile is inclusive, hence the ceiling minus one. At magnification 1 a scene from 0
    // to 512 ends in tile 1, and so does one that ends at 300.
    rect.bottom =
        static_cast<int32_t>(std::ceil(roundHalfUp((scene.m_top + scene.m_height) * scene.m_vMag) * kTileScale) - 1);
    rect.right =
        static_cast<int32_t>(std::ceil(roundHalfUp((scene.m_left + scene.m_width) * scene.m_hMag) * kTileScale) - 1);
    return rect;
}

int KVProEffects::MipLevelForScene(const ZarvelScene& scene, int& level) const
{
    // The level is not written on failure, so callers must check the status first.
    if (mEffectLayer == nullptr || mEffectLayer->ImageMipMap() == nullptr)
        return kZarvelOutOfMemory;
    level = std::clamp(ZarvelUtils::magToLevel(std::max(scene.m_hMag, scene.m_vMag)), 0, kMaxMipLevel);
    return kZarvelNoError;
}
