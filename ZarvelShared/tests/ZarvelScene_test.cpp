/*
 * Checks the geometry of ZarvelScene, a rectangle with separate horizontal and vertical
 * magnifications. Pixel edges come from multiplying a coordinate by the magnification and
 * rounding; column and row counts, overlap and normalizing all build on those edges.
 */
#include "ZarvelScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct EdgeCase {
    float c, m;
    int32_t edge;
};

TEST(ZarvelScene, PixelEdgeTable)
{
    const EdgeCase cases[] = {
        {0.25f, 1.f, 0},    {10.25f, 1.f, 10},  {-0.75f, 1.f, 0},  {-1.75f, 1.f, -1}, {0.5f, 1.f, 1},
        {-0.5f, 1.f, 0},    {2.49f, 1.f, 2},    {600.f, 1.f / 2048, 0}, {600.f, 1.f / 1024, 1},
        {1000.f, 0.125f, 125}, {600.f, 0.0625f, 38}, {1000.f, 0.0625f, 63}, {3.f, 0.5f, 2},
        // The product is rounded to single precision before it is widened:
        // 0.1f x 5 is 0.5 exactly in float, so the edge is 1.
        {0.1f, 5.f, 1},
        {1e20f, 1.f, std::numeric_limits<int32_t>::max()}, {-1e20f, 1.f, std::numeric_limits<int32_t>::min()},
        {std::nanf(""), 1.f, 0},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(ZarvelScene::pixelEdge(c.c, c.m), c.edge) << c.c << " at " << c.m;
}

TEST(ZarvelScene, DefaultsAndCounts)
{
    const ZarvelScene fresh;
    EXPECT_EQ(fresh, ZarvelScene(1, 1, 0, 0, 0, 0));
    EXPECT_FALSE(fresh.hasPixels());

    const ZarvelScene quarter(1, 1, 0.25f, 0, 10, 1);
    EXPECT_EQ(quarter.pixelLeft(), 0);
    EXPECT_EQ(quarter.pixelRight(), 10);
    EXPECT_EQ(quarter.columns(), 10);
    EXPECT_EQ(quarter.rows(), 1);
    EXPECT_TRUE(quarter.hasPixels());

    // The sum left + width is formed in single precision first:
    // 16777216 + 1 is 16777216 in float, so no column.
    EXPECT_EQ(ZarvelScene(1, 1, 16777216.f, 0, 1, 1).columns(), 0);
    // Each edge is rounded by itself and the count is their difference: 3 x 0.5 = 1.5 gives 2,
    // 1003 x 0.5 = 501.5 gives 502, so 500 columns.
    EXPECT_EQ(ZarvelScene(0.5f, 0.25f, 3, 8, 1000, 600).columns(), 500);
    EXPECT_EQ(ZarvelScene(0.5f, 0.25f, 3, 8, 1000, 600).rows(), 150);
}

// Positions are compared without regard to magnification, and the result takes that of the first
// scene. In the last case the overlap runs from 9.8 to 10; both edges round to 10, leaving no
// column.
TEST(ZarvelScene, Intersect)
{
    ZarvelScene out;
    const ZarvelScene a(2, 2, 0, 0, 10, 10);
    EXPECT_TRUE(ZarvelScene::intersect(a, ZarvelScene(1, 1, 5, -3, 20, 6), out));
    EXPECT_EQ(out, ZarvelScene(2, 2, 5, 0, 5, 3));
    // Scenes that only touch have no pixels in common.
    EXPECT_FALSE(ZarvelScene::intersect(a, ZarvelScene(1, 1, 10, 0, 5, 10), out));
    EXPECT_FALSE(ZarvelScene::intersect(a, ZarvelScene(1, 1, 0, 10, 5, 10), out));
    // An overlap thinner than half a pixel at a's magnification has none.
    EXPECT_FALSE(ZarvelScene::intersect(ZarvelScene(1, 1, 0, 0, 10, 10), ZarvelScene(1, 1, 9.8f, 0, 5, 10), out));
}

TEST(ZarvelScene, UnionAndContains)
{
    const ZarvelScene a(1, 1, 0, 0, 10, 10);
    // The union keeps the first scene's magnification. Horizontally it runs from -2 to 10, so 12
    // wide; vertically from 0 to 3 + 20 = 23.
    EXPECT_EQ(ZarvelScene::Union(a, ZarvelScene(4, 4, -2, 3, 5, 20)), ZarvelScene(1, 1, -2, 0, 12, 23));
    EXPECT_TRUE(a.contains(ZarvelScene(1, 1, 2, 2, 4, 4)));
    EXPECT_TRUE(a.contains(ZarvelScene(8, 0.5f, 2, 2, 4, 4)));
    EXPECT_TRUE(a.contains(a));
    // Each of these crosses just one side of a: left, top, right (7 + 4 = 11) and bottom.
    const ZarvelScene outside[] = {ZarvelScene(1, 1, -1, 2, 4, 4), ZarvelScene(1, 1, 2, -1, 4, 4),
                                   ZarvelScene(1, 1, 7, 2, 4, 4), ZarvelScene(1, 1, 2, 7, 4, 4)};
    for (const ZarvelScene& other : outside)
        EXPECT_FALSE(a.contains(other)) << other.m_left << "," << other.m_top;
}

TEST(ZarvelScene, NormalizeToMagKeepsPixelEdges)
{
    ZarvelScene s(0.5f, 0.25f, 40, 80, 200, 400);
    // Taken beforehand because normalizeToMag changes the scene in place.
    const int32_t left = s.pixelLeft(), top = s.pixelTop(), columns = s.columns(), rows = s.rows();
    s.normalizeToMag(1, 1);
    EXPECT_EQ(s, ZarvelScene(1, 1, 20, 20, 100, 100));
    EXPECT_EQ(s.pixelLeft(), left);
    EXPECT_EQ(s.pixelTop(), top);
    EXPECT_EQ(s.columns(), columns);
    EXPECT_EQ(s.rows(), rows);
}

} // namespace
