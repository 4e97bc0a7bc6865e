#pragma once

#include <vector>

#include "KVEffectsColourPass.h"
#include "KVEffectsDetailPass.h"
#include "ZarvelGeometry.h"
#include "ZarvelUninitialisedAllocator.h"

class ZarvelImageTile;

// Renders texture tiles of one mip level: the tiles' pixels of the source
// level image go through the colour pass, clarity and sharpening into the
// same place of the destination level image.
//
// The tiles are read with the border their neighbourhood effects need and
// no more: none for colour alone, 1 pixel for sharpening, the clarity
// radius (min(width, height, 80) of the level image) for clarity, plus 1
// for both. Inside that border every input of a tile's pixel is the one a
// render of the whole image would use, so tiles never seam and a tiled
// render equals a whole-image render bit for bit. The tiles of one render
// share one work region (their bounds and its border), so a pixel of a
// wide border is coloured and blurred once, not once for each tile around
// it; with a thin border each tile is its own region.
//
// Schedule: rows of the work region, then the tiles, run in parallel
// (ZarvelParallel); every step writes only its own rows or its own tile,
// so the result is the same at every thread count.
//
// The destination may be the source itself (the same rows): the result is
// then written over its input. A region reads all of its input before it
// writes a tile, so regions with a border go band by band, top down, and
// each band saves the rows its successor reads above it before writing
// them.
template <class Sample>
class KVEffectsTileRenderer {
public:
    // Work memory kept between renders (the engine's). A region writes
    // every sample of its rows before reading them, so growth clears
    // nothing.
    struct Scratch {
        ZarvelUninitialisedVector<Sample> effected;
        ZarvelUninitialisedVector<Sample> blurred;
        // In place: the input rows a band saved before writing over them.
        ZarvelUninitialisedVector<Sample> saved;
    };

    KVEffectsTileRenderer(const KVEffectsColourPass<Sample>& colour, const KVEffectsDetailPass<Sample>& detail,
                          const ZarvelImageTile& source, ZarvelImageTile& destination, Scratch& scratch);

    // Renders the tiles (v = row, h = column). 0, or the blur's code with
    // no tile of the failed band written.
    [[nodiscard]] int Render(const std::vector<VPoint>& tiles) const;

    // Pixels of the tiles' border.
    int Border() const;

private:
    // Borders up to this many pixels are read again for each tile: less
    // memory traffic than one region shared by all tiles.
    static constexpr int kSharedRegionBorder = 8;

    // The tiles through one work region: their bounds and the border.
    [[nodiscard]] int RenderRegion(const std::vector<VPoint>& tiles, Scratch& scratch) const;
    // The tiles as regions of a band of tile rows each, through m_scratch.
    [[nodiscard]] int RenderBands(const std::vector<VPoint>& tiles) const;
    VRect TileRect(const VPoint& tile) const;
    // In place: saves the input rows of bounds that a band below reads as
    // its border, before the band writes them.
    void SaveRowsBelowReads(const VRect& bounds) const;
    // The input row: a saved one when the band above has written over it.
    const Sample* SourceRow(int row) const;
    Sample* DestinationRow(int row) const;
    void ColourTiles(const std::vector<VPoint>& tiles) const;
    // Runs tileWork(inner rectangle) for every tile, in parallel.
    template <class Work>
    void ForTiles(const std::vector<VPoint>& tiles, const Work& tileWork) const;

    const KVEffectsColourPass<Sample>& m_colour;
    const KVEffectsDetailPass<Sample>& m_detail;
    const ZarvelImageTile& m_source;
    ZarvelImageTile& m_destination;
    Scratch& m_scratch;
    int m_width, m_height, m_planes;
    int m_clarityRadius;
    bool m_inPlace;
    // The rows m_scratch.saved holds: [m_savedTop, m_savedBottom).
    mutable int m_savedTop = 0;
    mutable int m_savedBottom = 0;
};
