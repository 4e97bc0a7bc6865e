#include "KVHistogramGen.h"

#include <gtest/gtest.h>

namespace {

// Histograms of 1000 pixels spread evenly over levels first..last.
tagHistogramData Even(int first, int last)
{
    tagHistogramData d;
    const int levels = last - first + 1;
    for (int v = first; v <= last; ++v) {
        const uint32_t n = 1000u / static_cast<uint32_t>(levels);
        d.combined[v] = d.red[v] = d.green[v] = d.blue[v] = n;
        d.numPixels += n;
    }
    KVHistogramGen::FindExtremes(d);
    return d;
}

TEST(KVHistogramGen, NoClipsGiveAnEmptyRecord)
{
    tagDynamicRange out;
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
    EXPECT_EQ(out.newPixelMap[100], 127);
    EXPECT_EQ(out.newPixelMap[150], 255);
    EXPECT_EQ(out.newPixelMap[151], 255);
}

TEST(KVHistogramGen, ClipsSkipTheirShareOfPixels)
{
    tagDynamicRange out;
    // 1000 pixels over 100 levels, 10 a level: a clip of 5 % skips 5 levels.
    KVHistogramGen::GetDynamicRange(out, Even(100, 199), 5000, 5000, 10, 240);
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
    EXPECT_EQ(out.newPixelMap[76], 0);
    EXPECT_EQ(out.newPixelMap[77], 0);
    EXPECT_EQ(out.newPixelMap[78], 255);
}

TEST(KVHistogramGen, ExtremeChannels)
{
    tagHistogramData d = Even(60, 200);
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
    EXPECT_EQ(empty.combinedMin, 255);
    EXPECT_EQ(empty.combinedMax, 0);
}

} // namespace
