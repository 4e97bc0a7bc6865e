/*
 * Checks the path from image tile to histogram to level stretch. The first tests fill a
 * tagHistogramData by hand and look at what FindExtremes and GetDynamicRange make of it; the later
 * ones let CalculateHistograms count small tiles with known pixels. The extremes belong to the
 * bins as they were when last searched, so hand-filled bins need FindExtremes run after the last
 * change. Clips are given in thousandths of a percent, so 5000 is 5 %.
 */
#include "KVHistogramGen.h"

#include <gtest/gtest.h>

namespace {

// Histograms of 1000 pixels spread evenly over levels first..last, with a
// clip base of one byte a pixel.
tagHistogramData Even(int first, int last)
{
    tagHistogramData d;
    const int levels = last - first + 1;
    for (int v = first; v <= last; ++v) {
        // Whole pixels only: 50 to 150 is 101 levels of 9 each, 909 in all. The byte count adds up
        // what was really placed, so clip shares are taken from the true total.
        const uint32_t n = 1000u / static_cast<uint32_t>(levels);
        d.combined[v] = d.red[v] = d.green[v] = d.blue[v] = n;
        d.byteCount += n;
    }
    KVHistogramGen::FindExtremes(d);
    return d;
}

TEST(KVHistogramGen, NoClipsGiveAnEmptyRecord)
{
    tagDynamicRange out;
    // A stale value, to show that the call clears the record it is given.
    out.newMaxColor = 9;
    KVHistogramGen::GetDynamicRange(out, Even(50, 150), -1, -1, 0, 255);
    EXPECT_EQ(out.newMaxColor, 0);
    EXPECT_EQ(out.newPixelMap[200], 0);
}

TEST(KVHistogramGen, ZeroClipStretchesFromTheFirstAndLastBins)
{
    tagDynamicRange out;
    KVHistogramGen::GetDynamicRange(out, Even(50, 150), 0, 0, 0, 255);
    EXPECT_EQ(out.origMinColor, 50);
    EXPECT_EQ(out.origMaxColor, 150);
    EXPECT_EQ(out.newPixelMap[0], 0);
    EXPECT_EQ(out.newPixelMap[50], 0);
    // Halfway is 50 * 255 / 100 = 127.5, cut to 127.
    EXPECT_EQ(out.newPixelMap[100], 127);
    EXPECT_EQ(out.newPixelMap[150], 255);
    EXPECT_EQ(out.newPixelMap[151], 255);
}

TEST(KVHistogramGen, ClipsSkipTheirShareOfPixels)
{
    tagDynamicRange out;
    // 1000 pixels over 100 levels, 10 a level: a clip of 5 % skips 5 levels.
    KVHistogramGen::GetDynamicRange(out, Even(100, 199), 5000, 5000, 10, 240);
    // The clip is 50 pixels, which levels 100 to 104 use up; from the top 199 to 195 go the same
    // way, leaving 194.
    EXPECT_EQ(out.origMinColor, 105);
    EXPECT_EQ(out.origMaxColor, 194);
    EXPECT_EQ(out.newPixelMap[105], 10);
    EXPECT_EQ(out.newPixelMap[194], 240);
}

TEST(KVHistogramGen, FlatImageDoesNotDivideByZero)
{
    tagDynamicRange out;
    KVHistogramGen::GetDynamicRange(out, Even(77, 77), 0, 0, 0, 255);
    EXPECT_EQ(out.origMinColor, 77);
    EXPECT_EQ(out.origMaxColor, 77);
    // With no range to stretch, the map becomes a step: levels up to the single one go to the low
    // end and those above it to the high end.
    EXPECT_EQ(out.newPixelMap[76], 0);
    EXPECT_EQ(out.newPixelMap[77], 0);
    EXPECT_EQ(out.newPixelMap[78], 255);
}

TEST(KVHistogramGen, ExtremeChannels)
{
    tagHistogramData d = Even(60, 200);
    // Blue now starts lowest and red ends highest, while green and blue still both end at 200; the
    // tie for the lowest maximum goes to green.
    d.blue[20] = 5;
    d.red[230] = 5;
    KVHistogramGen::FindExtremes(d);
    EXPECT_EQ(d.minMap, d.blue);
    EXPECT_EQ(d.min, 20);
    // The channel whose highest bin is the lowest.
    EXPECT_EQ(d.maxMap, d.green);
    EXPECT_EQ(d.max, 200);
    tagHistogramData empty;
    KVHistogramGen::FindExtremes(empty);
    // With no pixels the minimum lies above the maximum.
    EXPECT_EQ(empty.combinedMin, 255);
    EXPECT_EQ(empty.combinedMax, 0);
}

} // namespace

#include <algorithm>
#include <memory>

#include "ScopedTestHome.h"
#include "ZarvelImageTile.h"

namespace {

std::unique_ptr<ZarvelImageTile> RGBTile(int rows, int columns, int planeBytes)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    // The scene carries the size and must be set before alloc, which is passed only the bytes a
    // sample and the planes.
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
    EXPECT_EQ(tile->alloc(planeBytes, 3), 0);
    return tile;
}

TEST(KVHistogramTiles, CountsPixelsPerChannel)
{
    ScopedTestHome home;
    auto tile = RGBTile(4, 5, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            unsigned char* p = tile->bits(y) + x * 3;
            // Red takes 0, 10, 20, 30 and 40, each once in all four rows.
            p[0] = static_cast<unsigned char>(10 * x);
            p[1] = 100;
            p[2] = static_cast<unsigned char>(200 + y);
        }
    tagHistogramData d;
    ASSERT_EQ(KVHistogramGen::CalculateHistograms(tile.get(), d), 0);
    EXPECT_EQ(d.byteCount, 4u * 5u * 3u);  // rows x row bytes
    EXPECT_EQ(d.red[0], 4u);
    EXPECT_EQ(d.red[40], 4u);
    EXPECT_EQ(d.green[100], 20u);
    EXPECT_EQ(d.blue[203], 5u);
    EXPECT_EQ(d.redMin, 0);
    EXPECT_EQ(d.redMax, 40);
    // Level 0 is filled but does not count here, so the next red level is found.
    EXPECT_EQ(d.minNonZero, 10);
    EXPECT_EQ(d.minMap, d.red);
    EXPECT_EQ(d.maxMap, d.red);
    uint64_t combined = 0;
    for (uint32_t bin : d.combined)
        combined += bin;
    // One count a pixel, not one a sample, which would give 60.
    EXPECT_EQ(combined, 20u);
}

TEST(KVHistogramTiles, SixteenBitWhiteFallsIntoTheLastBin)
{
    ScopedTestHome home;
    auto tile = RGBTile(1, 2, 2);
    auto* p = reinterpret_cast<uint16_t*>(tile->bits(0));
    // A bin spans 128 levels: 127 falls into bin 0, 128 into bin 1 and 32767 into bin 255. White,
    // 32768, would make bin 256 and has to be held to the last one.
    const uint16_t samples[] = {32768, 32767, 128, 0, 127, 1};
    std::copy(samples, samples + 6, p);
    tagHistogramData d;
    ASSERT_EQ(KVHistogramGen::CalculateHistograms(tile.get(), d), 0);
    EXPECT_EQ(d.red[255], 1u);
    EXPECT_EQ(d.green[255], 1u);
    EXPECT_EQ(d.blue[1], 1u);
    EXPECT_EQ(d.red[0], 1u);
    EXPECT_EQ(d.minNonZero, 1);
    EXPECT_EQ(d.byteCount, 1u * 2u * 3u * 2u);
}

// The clip counts are fractions of the bytes, not of the pixels: 1000
// 8-bit RGB pixels are 3000 bytes, so a 5 % low clip is 150 and passes the
// 100 dark pixels (a count of 50 pixels would stop right after them).
TEST(KVHistogramTiles, TheStretchClipsAFractionOfTheBytes)
{
    ScopedTestHome home;
    auto tile = RGBTile(10, 100, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            std::fill_n(tile->bits(y) + x * 3, 3, static_cast<unsigned char>(y == 0 ? 10 : 128));
    tagHistogramData d;
    ASSERT_EQ(KVHistogramGen::CalculateHistograms(tile.get(), d), 0);
    ASSERT_EQ(d.byteCount, 3000u);
    tagDynamicRange out;
    KVHistogramGen::GetDynamicRange(out, d, 5000, -1, 0, 255);
    // The running count is 100 after level 10 and reaches the clip of 150 only at level 128, so
    // the range starts one level above that.
    EXPECT_EQ(out.origMinColor, 129);
}

TEST(KVHistogramTiles, MissingTileIs1005)
{
    ScopedTestHome home;
    tagHistogramData d;
    // A marker to show that a failed call leaves the record untouched.
    d.byteCount = 77;
    EXPECT_EQ(KVHistogramGen::CalculateHistograms(nullptr, d), 1005);
    ZarvelImageTile empty;
    EXPECT_EQ(KVHistogramGen::CalculateHistograms(&empty, d), 1005);
    EXPECT_EQ(d.byteCount, 77u);
}

} // namespace
