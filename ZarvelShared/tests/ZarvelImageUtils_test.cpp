#include "ZarvelImageUtils.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/PixelReference.h"

namespace {

template <class Sample>
std::unique_ptr<ZarvelImageTile> tileOf(int rows, int columns, int planes, const std::vector<Sample>& samples)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
    EXPECT_EQ(tile->alloc(sizeof(Sample), planes), 0);
    for (int y = 0; y < rows; ++y)
        std::memcpy(tile->bits(y), samples.data() + static_cast<size_t>(y) * columns * planes,
                    static_cast<size_t>(tile->m_rowBytes));
    return tile;
}

template <class Sample>
std::vector<Sample> samplesOf(const ZarvelImageTile& tile)
{
    const size_t perRow = static_cast<size_t>(tile.m_rowBytes) / sizeof(Sample);
    std::vector<Sample> out(perRow * static_cast<size_t>(tile.rows()));
    for (int y = 0; y < tile.rows(); ++y)
        std::memcpy(out.data() + y * perRow, tile.bits(y), static_cast<size_t>(tile.m_rowBytes));
    return out;
}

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
    ZarvelImageUtils::ToFull16Bit(static_cast<ZarvelImageTile*>(nullptr));
}

TEST(ZarvelImageUtils, CacheConversionsCoverExtraChannels)
{
    auto* cache = new ZarvelPSImageCache(-1, false);
    ASSERT_EQ(cache->Create(11, 300, 260, 2, 3, 1, 0, 0), 0);
    const auto samples = PixelReference::randomSamples<uint16_t>(300 * 260 * 4, 8, 32768);
    for (int y = 0; y < 260; ++y)
        std::memcpy(cache->GetData(y), samples.data() + y * 1200, 2400);
    ZarvelImageUtils::ToFull16Bit(cache);
    for (int y : {0, 255, 256, 259})
        for (int i : {0, 3, 1199}) {
            const uint16_t v = samples[static_cast<size_t>(y) * 1200 + i];
            EXPECT_EQ(reinterpret_cast<uint16_t*>(cache->GetData(y))[i], v * 65535u >> 15) << y << "," << i;
        }
    ZarvelImageUtils::ToPS16Bit(cache);
    for (int y = 0; y < 260; ++y)
        ASSERT_EQ(std::memcmp(cache->GetData(y), samples.data() + y * 1200, 2400), 0) << y;
    ZarvelPSImageCache::Release(cache);
}

TEST(ZarvelImageUtils, TileBoxBlurMatchesTheReference)
{
    for (bool transparency : {false, true})
        for (int r : {0, 1, 2, 5, 24, 31}) {
            const auto bytes = PixelReference::randomSamples<uint8_t>(300 * 40 * 4, r + 10u, 255);
            auto eight = tileOf<uint8_t>(300, 40, 4, bytes);
            eight->m_bHasTransparency = transparency;
            ASSERT_EQ(ZarvelImageUtils::BoxBlur(r, eight.get()), 0);
            EXPECT_EQ(samplesOf<uint8_t>(*eight),
                      PixelReference::boxBlur(bytes, 300, 40, 4, transparency ? 3 : 4, -r, -r, r, r))
                << "8-bit radius " << r;

            const auto words = PixelReference::randomSamples<uint16_t>(45 * 270 * 3, r + 20u, 32768);
            auto sixteen = tileOf<uint16_t>(45, 270, 3, words);
            sixteen->m_bHasTransparency = transparency;
            ASSERT_EQ(ZarvelImageUtils::BoxBlur(r, sixteen.get()), 0);
            EXPECT_EQ(samplesOf<uint16_t>(*sixteen),
                      PixelReference::boxBlur(words, 45, 270, 3, transparency ? 2 : 3, -r, -r, r, r))
                << "16-bit radius " << r;
        }
}

TEST(ZarvelImageUtils, BoxBlurExamples)
{
    std::vector<uint8_t> dot(5 * 5, 0);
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
    auto* cache = new ZarvelPSImageCache(-1, false);
    ASSERT_EQ(cache->Create(3, 20, 270, 1, 3, 1, 0, 0), 0);
    const auto bytes = PixelReference::randomSamples<uint8_t>(20 * 270 * 4, 4, 255);
    for (int y = 0; y < 270; ++y)
        std::memcpy(cache->GetData(y), bytes.data() + y * 80, 80);
    ASSERT_EQ(ZarvelImageUtils::BoxBlur(3, cache), 0);
    const auto expected = PixelReference::boxBlur(bytes, 270, 20, 4, 3, -3, -3, 3, 3);
    for (int y = 0; y < 270; ++y)
        ASSERT_EQ(std::memcmp(cache->GetData(y), expected.data() + y * 80, 80), 0) << y;
    ZarvelPSImageCache::Release(cache);
}

} // namespace
