#pragma once

#include <vector>

#include "KVEffectsColourPass.h"
#include "KVEffectsDetailPass.h"
#include "ZarvelGeometry.h"

class ZarvelImageTile;

// Renders texture tiles of one mip level: each tile's pixels of the source
// level image go through the colour pass, clarity and sharpening into the
// same place of the destination level image.
//
// A tile is read with the border its neighbourhood effects need and no
// more: none for colour alone, 1 pixel for sharpening, the clarity radius
// (80) for clarity, plus 1 for both. Clarity's radius is min(width, height,
// 80) of the level image. Inside that border every input of a tile's pixel
// is the one a render of the whole image would use, so tiles never seam
// and a tiled render equals a whole-image render bit for bit.
//
// Tiles run in parallel (ZarvelParallel); each writes only its own pixels
// of the destination, so the result is the same at every thread count.
template <class Sample>
class KVEffectsTileRenderer {
public:
    static constexpr int kTileSize = 256;

    KVEffectsTileRenderer(const KVEffectsColourPass<Sample>& colour, const KVEffectsDetailPass<Sample>& detail,
                          const ZarvelImageTile& source, ZarvelImageTile& destination);

    // Renders the tiles (top = row, left = column); status[i] is tile i's
    // result: 0, or the blur's code.
    void Render(const std::vector<VPoint>& tiles, std::vector<int>& status) const;

    // Pixels of a tile's border.
    int Border() const;

private:
    struct Buffers;
    int RenderTile(const VRect& inner, Buffers& buffers) const;
    const Sample* SourceRow(int row) const;
    Sample* DestinationRow(int row) const;

    const KVEffectsColourPass<Sample>& m_colour;
    const KVEffectsDetailPass<Sample>& m_detail;
    const ZarvelImageTile& m_source;
    ZarvelImageTile& m_destination;
    int m_width, m_height, m_planes;
    int m_clarityRadius;
};
