#include "KVEffectsTileRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/EffectsImages.h"
#include "KVSharpenKernel.h"
#include "ZarvelImageTile.h"
#include "ZarvelTexTileGrid.h"

namespace {

// What a render of the effects does: the colour stage always (a curve and
// vibrance), the neighbourhood stages as the case says.
struct InPlaceRenderCase {
    const char* name;
    int clarity;
    int sharpening;
    // Tile rows left out of the render (-1: none).
    int skippedTileRow;
    bool reversed;
};

// The image is 1100 rows: bands of two tile rows end at rows 512 and 1024,
// inside the clarity border of the band below.
const InPlaceRenderCase kInPlaceRenderCases[] = {
    {"colour only", 0, 0, -1, false},
    {"sharpening", 0, 150, -1, false},
    {"clarity", 60, 0, -1, false},
    {"clarity and sharpening", 60, 150, -1, false},
    {"clarity and sharpening, tiles bottom up", 60, 150, -1, true},
    {"clarity, the band above half rendered", 60, 0, 1, false},
    {"clarity, the band above not rendered", 60, 0, 2, false},
};

struct InPlaceRenderTables {
    InPlaceRenderTables()
    {
        for (int i = 0; i < 256; ++i) {
            curve[i] = static_cast<uint8_t>(std::min(255, 20 + i * 7 / 8));
            inverse[i] = static_cast<uint8_t>(255 - i);
        }
    }
    uint8_t curve[256];
    uint8_t inverse[256];
};

std::vector<VPoint> InPlaceRenderTiles(const ZarvelImageTile& image, const InPlaceRenderCase& c)
{
    std::vector<VPoint> tiles;
    for (int row = 0; row < ZarvelTexTileGrid::TileCount(image.rows()); ++row)
        for (int col = 0; col < ZarvelTexTileGrid::TileCount(image.columns()); ++col)
            if (row != c.skippedTileRow)
                tiles.push_back(VPoint{row, col});
    if (c.reversed)
        std::reverse(tiles.begin(), tiles.end());
    return tiles;
}

// Renders the case into a copy of the image and, in place, into a tile that
// shares the image's rows; both must be the same.
template <class Sample>
void CheckInPlaceRenderEqualsRenderApart(const InPlaceRenderCase& c)
{
    static const InPlaceRenderTables tables;
    KVEffectsColourSettings colourSettings;
    colourSettings.map[0] = tables.curve;
    colourSettings.map[2] = tables.inverse;
    colourSettings.vibrance = 30;
    KVEffectsDetailSettings detailSettings;
    detailSettings.clarity = c.clarity;
    detailSettings.sharpening = c.sharpening;
    const KVEffectsColourPass<Sample> colour(colourSettings);
    const KVEffectsDetailPass<Sample> detail(detailSettings, KVSharpenKernel());

    const int planeBytes = static_cast<int>(sizeof(Sample));
    const auto image = EffectsImages::Noise(300, 1100, planeBytes, 3, 23u + static_cast<uint32_t>(planeBytes));
    const std::vector<VPoint> tiles = InPlaceRenderTiles(*image, c);
    const std::string what = std::string(c.name) + ", " + std::to_string(planeBytes * 8) + " bits";

    const auto apart = EffectsImages::Copy(*image);
    typename KVEffectsTileRenderer<Sample>::Scratch apartScratch;
    ASSERT_EQ(KVEffectsTileRenderer<Sample>(colour, detail, *image, *apart, apartScratch).Render(tiles), 0) << what;
    // The render changes the pixels, so a band reading its neighbour's
    // result instead of its input would show.
    ASSERT_NE(EffectsImages::FirstDifference(*apart, *image), "") << what;

    ZarvelImageTile sameRows;
    ASSERT_EQ(sameRows.clone(image.get(), 2), 0);
    ASSERT_EQ(sameRows.bits(0), image->bits(0));
    typename KVEffectsTileRenderer<Sample>::Scratch inPlaceScratch;
    ASSERT_EQ(KVEffectsTileRenderer<Sample>(colour, detail, *image, sameRows, inPlaceScratch).Render(tiles), 0)
        << what;
    EXPECT_EQ(EffectsImages::FirstDifference(*image, *apart), "") << what;
}

}  // namespace

TEST(EffectsTileRendererInPlace, WritingOverTheInputGivesTheResultOfARenderApart)
{
    for (const InPlaceRenderCase& c : kInPlaceRenderCases) {
        CheckInPlaceRenderEqualsRenderApart<uint8_t>(c);
        CheckInPlaceRenderEqualsRenderApart<uint16_t>(c);
    }
}
