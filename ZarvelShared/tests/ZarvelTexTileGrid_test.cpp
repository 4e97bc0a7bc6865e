/*
 * Checks the arithmetic that picks a mip level for a scene's magnification, cuts a level into
 * 256-pixel tiles and turns a view into a range of tile indices. Everything is computed from plain
 * numbers, without a texture or a GL context. The range includes both its ends, so its count is
 * one more than the difference in each direction.
 */
#include "ZarvelTexTileGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(TexTileGrid, LevelIsTheCoarsestStillAtLeastTheMagnification)
{
    // Level n is drawn at 2^-n. 0.3 lies between 0.5 and 0.25, and level 1 is taken so that pixels
    // are shrunk, not enlarged.
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(0.3f, 0.3f, 0, 0, 10, 10)), 1);
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(0.5f, 0.5f, 0, 0, 10, 10)), 1);
    // The axes disagree: 0.2 alone would allow level 2, but the larger 0.26 decides.
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(0.26f, 0.2f, 0, 0, 10, 10)), 1);
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(0.25f, 0.25f, 0, 0, 10, 10)), 2);
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(1.0f, 1.0f, 0, 0, 10, 10)), 0);
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(8.0f, 8.0f, 0, 0, 10, 10)), 0);
    // Halving alone would reach level 29 here; the result is capped at 19.
    EXPECT_EQ(ZarvelTexTileGrid::MipLevelForScene(ZarvelScene(1e-9f, 1e-9f, 0, 0, 10, 10)), 19);
}

struct GridCase {
    int columns, rows;
    int tilesAcross, tilesDown;
    int lastWidth, lastHeight;
};

class TexTileGridSizes : public ::testing::TestWithParam<GridCase> {};

TEST_P(TexTileGridSizes, CutsTheLevelIntoTilesWithShortLastOnes)
{
    const GridCase c = GetParam();
    EXPECT_EQ(ZarvelTexTileGrid::TileCount(c.columns), c.tilesAcross);
    EXPECT_EQ(ZarvelTexTileGrid::TileCount(c.rows), c.tilesDown);
    // For 1000 columns, three full tiles cover 768 and leave 232 for the fourth; 600 rows leave
    // 600 - 512 = 88.
    EXPECT_EQ(ZarvelTexTileGrid::TileExtent(c.columns, c.tilesAcross - 1), c.lastWidth);
    EXPECT_EQ(ZarvelTexTileGrid::TileExtent(c.rows, c.tilesDown - 1), c.lastHeight);
    for (int i = 0; i + 1 < c.tilesAcross; ++i)
        EXPECT_EQ(ZarvelTexTileGrid::TileExtent(c.columns, i), 256);
    // An index one past the last tile gives 0, not a negative extent.
    EXPECT_EQ(ZarvelTexTileGrid::TileExtent(c.columns, c.tilesAcross), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TexTileGridSizes,
                         ::testing::Values(GridCase{1000, 600, 4, 3, 232, 88}, GridCase{257, 1, 2, 1, 1, 1},
                                           GridCase{256, 256, 1, 1, 256, 256}, GridCase{1, 1, 1, 1, 1, 1}));

TEST(TexTileGrid, TileRectangleOfAPanningScene)
{
    // 1000 x 600 at level 0, the view on pixels 300..812 x 100..399.
    const ZarvelTexTileRect rect =
        ZarvelTexTileGrid::SceneToTexTileRect(ZarvelScene(1, 1, 300, 100, 512, 300), 1.0f, 1000, 600);
    // In whole tiles 300 / 256 is 1 and 812 / 256 is 3; downwards 100 / 256 is 0 and 400 / 256 is
    // 1. Three columns by two rows make 6.
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 1);
    EXPECT_EQ(rect.count(), 6);
}

TEST(TexTileGrid, TileRectangleIsClampedToTheImageOnEverySide)
{
    // A fitted view larger than the image, and one hanging off the top left:
    // no tile beyond the level's last is ever asked for.
    const ZarvelTexTileRect big =
        ZarvelTexTileGrid::SceneToTexTileRect(ZarvelScene(1, 1, -500, -300, 3000, 2000), 1.0f, 1000, 600);
    EXPECT_EQ(big.left, 0);
    EXPECT_EQ(big.top, 0);
    EXPECT_EQ(big.right, 3);
    EXPECT_EQ(big.bottom, 2);
    const ZarvelTexTileRect level1 =
        ZarvelTexTileGrid::SceneToTexTileRect(ZarvelScene(0.5f, 0.5f, 0, 0, 4000, 4000), 0.5f, 500, 300);
    EXPECT_EQ(level1.right, 1);
    EXPECT_EQ(level1.bottom, 1);
    const ZarvelTexTileRect outside =
        ZarvelTexTileGrid::SceneToTexTileRect(ZarvelScene(1, 1, 2000, 0, 100, 100), 1.0f, 1000, 600);
    // The view starts at 2000, right of a 1000-pixel image. It must come out empty and not be
    // clamped onto the last column.
    EXPECT_TRUE(outside.empty());
    EXPECT_EQ(outside.count(), 0);
}

} // namespace
