/*
 * Checks the conversion between 16-bit samples in 0..32768 and in 0..65535, and the box blur, on
 * tiles and on caches. The operations work in place, so the tests keep the input samples and
 * compare the samples read back with a formula, worked numbers or PixelReference's own box blur.
 * The two operations treat the last channel differently: conversions cover it, while the blur
 * leaves it alone when it is a tile's transparency or a cache's extra channel.
 */
#include "ZarvelImageUtils.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/ImageFixtures.h"
#include "support/PixelReference.h"

namespace {

using ImageFixtures::cacheOf;
using ImageFixtures::samplesOf;
using ImageFixtures::tileOf;

// Both ends are included. The 32-bit counter lets last be 65535 without wrapping and looping for
// ever.
std::vector<uint16_t> ramp(uint32_t first, uint32_t last)
{
    std::vector<uint16_t> values;
    for (uint32_t v = first; v <= last; ++v)
        values.push_back(static_cast<uint16_t>(v));
    return values;
}

TEST(ZarvelImageUtils, SixteenBitRoundTripOverTheHostRange)
{
    const std::vector<uint16_t> host = ramp(0, 32768);
    auto tile = tileOf<uint16_t>(1, static_cast<int>(host.size()), 1, host);
    ZarvelImageUtils::ToFull16Bit(tile.get());
    const std::vector<uint16_t> full = samplesOf<uint16_t>(*tile);
    // Scales by 65535 / 32768 and cuts the fraction: 16384 gives 32767.5, stored as 32767. The way
    // back must round to nearest, as 32767 x 32768 / 65535 = 16383.75 has to return to 16384.
    for (size_t v = 0; v < host.size(); ++v)
        ASSERT_EQ(full[v], std::min<uint64_t>(v * 65535 >> 15, 65535)) << v;
    EXPECT_EQ(full[32768], 65535);
    EXPECT_EQ(full[16384], 32767);
    ZarvelImageUtils::ToPS16Bit(tile.get());
    EXPECT_EQ(samplesOf<uint16_t>(*tile), host);
}

TEST(ZarvelImageUtils, ConversionsAtTheEdgesOfTheRanges)
{
    auto tile = tileOf<uint16_t>(2, 3, 1, {0, 1, 32768, 32769, 40000, 65535});
    ZarvelImageUtils::ToFull16Bit(tile.get());
    // Values above the host range saturate instead of wrapping (40000 would
    // give 80000 & 0xFFFF = 14464).
    EXPECT_EQ(samplesOf<uint16_t>(*tile), (std::vector<uint16_t>{0, 1, 65535, 65535, 65535, 65535}));
    // 2 maps back to 1.00002 and 1 to 0.50001; both give 1, so only values that came from the host
    // range survive a round trip.
    auto full = tileOf<uint16_t>(1, 4, 1, {65535, 1, 0, 2});
    ZarvelImageUtils::ToPS16Bit(full.get());
    EXPECT_EQ(samplesOf<uint16_t>(*full), (std::vector<uint16_t>{32768, 1, 0, 1}));
}

TEST(ZarvelImageUtils, ConversionsLeaveOtherDepthsAlone)
{
    const std::vector<uint8_t> bytes = PixelReference::randomSamples<uint8_t>(5 * 4 * 3, 3, 255);
    auto eight = tileOf<uint8_t>(5, 4, 3, bytes);
    ZarvelImageUtils::ToFull16Bit(eight.get());
    ZarvelImageUtils::ToPS16Bit(eight.get());
    EXPECT_EQ(samplesOf<uint8_t>(*eight), bytes);
    const std::vector<uint32_t> floats(12, 0x3F800000u);
    auto wide = tileOf<uint32_t>(2, 2, 3, floats);
    ZarvelImageUtils::ToFull16Bit(wide.get());
    EXPECT_EQ(samplesOf<uint32_t>(*wide), floats);
    // ToFull16Bit returns nothing to check; the test passes if a null tile is simply ignored.
    ZarvelImageUtils::ToFull16Bit(static_cast<ZarvelImageTile*>(nullptr));
}

TEST(ZarvelImageUtils, CacheConversionsCoverExtraChannels)
{
    const auto samples = PixelReference::randomSamples<uint16_t>(300 * 260 * 4, 8, 32768);
    ZarvelPSImageCache* cache = cacheOf(11, 260, 300, 3, 1, samples);
    ZarvelImageUtils::ToFull16Bit(cache);
    // Rows 255 and 256 straddle a multiple of 256 and 259 is the last. A row has 300 x 4 = 1200
    // samples, so 3 and 1199 are the extra channel of the first and last pixel.
    for (int y : {0, 255, 256, 259})
        for (int i : {0, 3, 1199}) {
            const uint16_t v = samples[static_cast<size_t>(y) * 1200 + i];
            EXPECT_EQ(reinterpret_cast<uint16_t*>(cache->GetData(y))[i], v * 65535u >> 15) << y << "," << i;
        }
    ZarvelImageUtils::ToPS16Bit(cache);
    EXPECT_EQ(samplesOf<uint16_t>(*cache), samples);
    ZarvelPSImageCache::Release(cache);
}

template <class Sample>
void expectTileBlurMatchesTheReference(int rows, int columns, int planes, bool transparency, int r, uint32_t largest)
{
    // The seed varies with radius and sample size, and largest keeps 16-bit samples within
    // 0..32768.
    const auto samples = PixelReference::randomSamples<Sample>(static_cast<size_t>(rows) * columns * planes,
                                                               r + 10u * sizeof(Sample), largest);
    auto tile = tileOf<Sample>(rows, columns, planes, samples);
    tile->m_bHasTransparency = transparency;
    ASSERT_EQ(ZarvelImageUtils::BoxBlur(r, tile.get()), 0);
    EXPECT_EQ(samplesOf<Sample>(*tile),
              PixelReference::boxBlur(samples, rows, columns, planes, transparency ? planes - 1 : planes, -r, -r, r, r))
        << sizeof(Sample) * 8 << "-bit radius " << r << (transparency ? " with transparency" : "");
}

TEST(ZarvelImageUtils, TileBoxBlurMatchesTheReference)
{
    // Radius 31 makes a window of 63, wider than the 40 columns and the 45 rows, so some windows
    // overrun both edges at once.
    for (bool transparency : {false, true})
        for (int r : {0, 1, 2, 5, 24, 31}) {
            expectTileBlurMatchesTheReference<uint8_t>(300, 40, 4, transparency, r, 255);
            expectTileBlurMatchesTheReference<uint16_t>(45, 270, 3, transparency, r, 32768);
        }
}

TEST(ZarvelImageUtils, BoxBlurExamples)
{
    std::vector<uint8_t> dot(5 * 5, 0);
    // A 3 x 3 window has 9 samples, so the dot of 90 becomes 10 in each pixel whose window holds
    // it: rows and columns 1 to 3.
    dot[12] = 90;
    auto tile = tileOf<uint8_t>(5, 5, 1, dot);
    ASSERT_EQ(ZarvelImageUtils::BoxBlur(1, tile.get()), 0);
    const std::vector<uint8_t> block = samplesOf<uint8_t>(*tile);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(block[i], (i / 5 >= 1 && i / 5 <= 3 && i % 5 >= 1 && i % 5 <= 3) ? 10 : 0) << i;

    auto constant = tileOf<uint16_t>(4, 4, 3, std::vector<uint16_t>(48, 31000));
    ASSERT_EQ(ZarvelImageUtils::BoxBlur(1, constant.get()), 0);
    EXPECT_EQ(samplesOf<uint16_t>(*constant), std::vector<uint16_t>(48, 31000));

    auto wide = tileOf<uint32_t>(2, 2, 1, std::vector<uint32_t>(4, 7));
    EXPECT_EQ(ZarvelImageUtils::BoxBlur(1, wide.get()), kZarvelErrPARM);
    EXPECT_EQ(ZarvelImageUtils::BoxBlur(-1, constant.get()), kZarvelErrPARM);
    EXPECT_EQ(ZarvelImageUtils::BoxBlur(1, static_cast<ZarvelImageTile*>(nullptr)), kZarvelBadArgument);
}

TEST(ZarvelImageUtils, CacheBoxBlurKeepsTheLastExtraChannel)
{
    const auto bytes = PixelReference::randomSamples<uint8_t>(20 * 270 * 4, 4, 255);
    ZarvelPSImageCache* cache = cacheOf(3, 270, 20, 3, 1, bytes);
    ASSERT_EQ(ZarvelImageUtils::BoxBlur(3, cache), 0);
    EXPECT_EQ(samplesOf<uint8_t>(*cache), PixelReference::boxBlur(bytes, 270, 20, 4, 3, -3, -3, 3, 3));
    ZarvelPSImageCache::Release(cache);
}

} // namespace
