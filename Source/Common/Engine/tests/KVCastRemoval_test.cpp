/*
 * Tests colour-cast removal from its single steps up to whole images. Near-grey pixels are
 * gathered into one histogram per channel, the histograms are analysed into a black point, white
 * point and gamma for each channel, a table is built from each triple, and the tone step maps the
 * samples through their channel's table. The first group of tests calls these steps by hand in
 * that order. The second goes through the calls that take a whole cache, which is corrected in
 * place, or a tile, which is only measured.
 */
#include "KVCastRemoval.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(MidtoneGamma, WholeTable)
{
    // Worked out apart from the code: -332.19281 * log10(m / 256), truncated,
    // 250 below 45 and 10 above 210.
    const uint32_t expected[256] = {250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 247, 244, 241, 238, 235, 232, 229, 227, 224, 221, 219, 216, 214, 211, 209, 206, 204, 202, 200, 197, 195, 193, 191, 189, 187, 185, 183, 181, 179, 177, 175, 173, 171, 169, 167, 166, 164, 162, 160, 159, 157, 155, 154, 152, 150, 149, 147, 146, 144, 143, 141, 140, 138, 137, 135, 134, 132, 131, 129, 128, 127, 125, 124, 123, 121, 120, 119, 117, 116, 115, 114, 112, 111, 110, 109, 108, 106, 105, 104, 103, 102, 101, 100, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 66, 65, 64, 63, 62, 61, 60, 59, 59, 58, 57, 56, 55, 54, 54, 53, 52, 51, 50, 50, 49, 48, 47, 46, 46, 45, 44, 43, 43, 42, 41, 40, 40, 39, 38, 37, 37, 36, 35, 34, 34, 33, 32, 32, 31, 30, 29, 29, 28, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    for (int m = 0; m < 256; ++m)
        EXPECT_EQ(midtone2Gamma(static_cast<uint16_t>(m)), expected[m]) << m;
    // A midtone at half of 256 gives -332.19281 * log10(0.5), truncated to 100, the gamma that
    // changes nothing. 60000 shows that inputs past the table's 256 levels still end at the floor
    // of 10.
    EXPECT_EQ(midtone2Gamma(128), 100u);
    EXPECT_EQ(midtone2Gamma(44), 250u);
    EXPECT_EQ(midtone2Gamma(211), 10u);
    EXPECT_EQ(midtone2Gamma(60000), 10u);
}

std::array<uint8_t, 256> Lut(int black, uint32_t white, uint32_t gamma)
{
    // Starts from zeros, so a call that left the table unwritten would fail the identity checks
    // instead of passing by chance.
    std::array<uint8_t, 256> lut{};
    make3PointLUT(black, white, gamma, lut.data());
    return lut;
}

bool IsIdentity(const std::array<uint8_t, 256>& lut)
{
    for (int i = 0; i < 256; ++i)
        if (lut[static_cast<size_t>(i)] != i)
            return false;
    return true;
}

TEST(Make3PointLUT, NeutralAndInvalidValuesGiveTheIdentity)
{
    // Values out of range or in conflict fall back to the identity: a white of 321 is refused
    // while the next test uses 300, a black of -65 while it uses -20, and equal black and white
    // points would leave no span to stretch.
    EXPECT_TRUE(IsIdentity(Lut(0, 255, 100)));
    EXPECT_TRUE(IsIdentity(Lut(0, 321, 100)));
    EXPECT_TRUE(IsIdentity(Lut(40, 40, 100)));
    EXPECT_TRUE(IsIdentity(Lut(0, 255, 0)));
    EXPECT_TRUE(IsIdentity(Lut(-65, 255, 100)));
    EXPECT_TRUE(IsIdentity(Lut(256, 300, 100)));
    make3PointLUT(0, 255, 100, nullptr);  // nothing to fill
}

TEST(Make3PointLUT, StretchAndGamma)
{
    // The expected levels follow 255 * ((level - black) / (white - black)) ^ (100 / gamma),
    // clamped and rounded. Level 64 with white 127 gives 128.5, so 129; level 0 with black -20
    // gives 20 / 275 * 255 = 18.55, so 19; level 64 with gamma 200 gives 255 * sqrt(64 / 255) =
    // 127.75, so 128.
    struct Case {
        int black;
        uint32_t white, gamma;
        int level, expected;
    } const cases[] = {
        {10, 245, 100, 10, 0},    {10, 245, 100, 245, 255}, {10, 245, 100, 5, 0},   {10, 245, 100, 128, 128},
        {10, 245, 100, 250, 255}, {0, 127, 100, 64, 129},   {0, 127, 100, 127, 255}, {-20, 255, 100, 0, 19},
        {0, 300, 100, 255, 217},  {0, 255, 200, 64, 128},   {0, 255, 50, 128, 64},   {0, 255, 50, 255, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lut(c.black, c.white, c.gamma)[static_cast<size_t>(c.level)], c.expected)
            << c.black << " " << c.white << " " << c.gamma << " at " << c.level;
    for (uint32_t gamma : {40u, 100u, 180u}) {
        const auto lut = Lut(12, 230, gamma);
        for (int i = 1; i < 256; ++i)
            EXPECT_GE(lut[static_cast<size_t>(i)], lut[static_cast<size_t>(i - 1)]);
        EXPECT_EQ(lut[255], 255);
    }
}

// Near-grey pixels with a blue cast, in the middle tones.
std::vector<uint8_t> CastImage(int blueOffset, size_t pixels)
{
    // Levels run from 70 to 179, so an offset of 15 tops out at 194 and the cap at 255 does not
    // bite; the blue surplus is then exactly the offset in each pixel.
    std::vector<uint8_t> rgb;
    std::mt19937 random(7);
    for (size_t i = 0; i < pixels; ++i) {
        const int level = 70 + static_cast<int>(random() % 110);
        rgb.push_back(static_cast<uint8_t>(level));
        rgb.push_back(static_cast<uint8_t>(level));
        rgb.push_back(static_cast<uint8_t>(std::min(255, level + blueOffset)));
    }
    return rgb;
}

CastValues Analyse(const std::vector<uint8_t>& rgb, uint32_t mode = kCastModeRGB8, bool alpha = false)
{
    // The gather step adds to the arrays and the count, so they start at zero. The pixel count is
    // bytes / samples per pixel / bytes per sample: 15000 bytes of 8-bit RGB are 5000 pixels.
    uint32_t r[256] = {}, g[256] = {}, b[256] = {}, n = 0;
    const uint32_t pixels = static_cast<uint32_t>(rgb.size() / (alpha ? 4 : 3) / (mode == kCastModeRGB16 ? 2 : 1));
    gatherCastHistogramLine(rgb.data(), mode, pixels, r, g, b, kCastGreyThreshold, &n, alpha);
    return AnalyseCastHistograms(r, g, b, n);
}

double MeanOfChannel(const std::vector<uint8_t>& rgb, size_t channel)
{
    double sum = 0;
    for (size_t i = channel; i < rgb.size(); i += 3)
        sum += rgb[i];
    return sum / static_cast<double>(rgb.size() / 3);
}

TEST(CastRemoval, ACastShrinks)
{
    std::vector<uint8_t> rgb = CastImage(15, 5000);
    const CastValues values = Analyse(rgb);
    EXPECT_EQ(values.Gamma1, 100u);
    EXPECT_EQ(values.Gamma2, 100u);
    EXPECT_LT(values.Gamma3, 100u);  // blue is darkened
    std::array<uint8_t, 256> lr, lg, lb;
    make3PointLUT(values.BP1, values.WP1, values.Gamma1, lr.data());
    make3PointLUT(values.BP2, values.WP2, values.Gamma2, lg.data());
    make3PointLUT(values.BP3, values.WP3, values.Gamma3, lb.data());
    // Blue exceeds red by exactly 15 in each pixel, so the correction must bring the difference of
    // the means under 7.5, in either direction.
    const double before = MeanOfChannel(rgb, 2) - MeanOfChannel(rgb, 0);
    toneLine(rgb.data(), kCastModeRGB8, static_cast<uint32_t>(rgb.size() / 3), lr.data(), lg.data(), lb.data(),
             nullptr, 0);
    const double after = MeanOfChannel(rgb, 2) - MeanOfChannel(rgb, 0);
    EXPECT_LT(std::abs(after), std::abs(before) / 2) << before << " -> " << after;
}

TEST(CastRemoval, StronglyColouredImagesAreNeutral)
{
    // Red is at least 200 while green stays at 20, so each pixel is 180 or more levels away from
    // grey. Without near-grey pixels to judge by, the analysis has to return neutral values, the
    // same as for the empty image that follows.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 3000; ++i) {
        rgb.push_back(static_cast<uint8_t>(200 + i % 50));
        rgb.push_back(20);
        rgb.push_back(static_cast<uint8_t>(i % 40));
    }
    EXPECT_TRUE(Analyse(rgb).IsNeutral());
    std::vector<uint8_t> empty;
    EXPECT_TRUE(Analyse(empty).IsNeutral());
}

TEST(CastRemoval, TransparentPixelsAndOtherModesAreSkipped)
{
    const uint8_t rgba[] = {100, 100, 100, 0, 100, 100, 100, 255};
    uint32_t r[256] = {}, g[256] = {}, b[256] = {}, n = 0;
    gatherCastHistogramLine(rgba, kCastModeRGB8, 2, r, g, b, kCastGreyThreshold, &n, 1);
    EXPECT_EQ(n, 1u);
    // An unknown mode leaves the histograms' pixel count as it was.
    gatherCastHistogramLine(rgba, 16, 2, r, g, b, kCastGreyThreshold, &n, 1);
    EXPECT_EQ(n, 1u);
    // 16-bit samples are binned by their high byte: all three are 0x64 = 100 there, so the pixel
    // is grey despite its different low bytes and lands in the same bin as the 8-bit one.
    const uint16_t wide[] = {0x6400, 0x64FF, 0x6480};
    gatherCastHistogramLine(reinterpret_cast<const uint8_t*>(wide), kCastModeRGB16, 1, r, g, b, kCastGreyThreshold,
                            &n, 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(r[100], 2u);
}

TEST(ToneLine, SixteenBitIdentityIsExactAndTablesInterpolate)
{
    // The size is 3 * 65536 samples. As 3 and 65536 share no factor, the repeating ramp brings
    // each 16-bit value once to each of the three channels, so the identity is checked
    // exhaustively.
    std::vector<uint16_t> samples(3 * 65536 / 3 * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(i % 65536);
    const std::vector<uint16_t> original = samples;
    std::array<uint8_t, 256> identity;
    for (int i = 0; i < 256; ++i)
        identity[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    toneLine(reinterpret_cast<uint8_t*>(samples.data()), kCastModeRGB16, static_cast<uint32_t>(samples.size() / 3),
             identity.data(), identity.data(), identity.data(), nullptr, 0);
    EXPECT_EQ(samples, original);

    // A table that halves: 16-bit values halve smoothly, not in 8-bit steps.
    std::array<uint8_t, 256> half;
    for (int i = 0; i < 256; ++i)
        half[static_cast<size_t>(i)] = static_cast<uint8_t>(i / 2);
    // Entry i of the table stands at 257 * i. The first sample lies 128 above entry 101, between
    // the outputs 50 and 51, so it becomes 257 * 50 + 128. 65535 is exactly entry 255, whose
    // output of 127 gives 257 * 127.
    uint16_t pixel[3] = {257 * 101 + 128, 65535, 0};
    toneLine(reinterpret_cast<uint8_t*>(pixel), kCastModeRGB16, 1, half.data(), half.data(), half.data(), nullptr, 0);
    EXPECT_EQ(pixel[0], 257 * 50 + 128);
    EXPECT_EQ(pixel[1], 257 * 127);
    EXPECT_EQ(pixel[2], 0);
}

TEST(ToneLine, EightBitWithAlphaLeavesTransparentPixels)
{
    // Alpha 0 leaves the whole pixel alone, while an alpha as low as 9 already lets its colours be
    // mapped; the alpha sample itself is not mapped and stays 9.
    uint8_t rgba[] = {10, 20, 30, 0, 10, 20, 30, 9};
    std::array<uint8_t, 256> plusOne;
    for (int i = 0; i < 256; ++i)
        plusOne[static_cast<size_t>(i)] = static_cast<uint8_t>(std::min(255, i + 1));
    toneLine(rgba, kCastModeRGB8, 2, plusOne.data(), plusOne.data(), plusOne.data(), nullptr, 1);
    const uint8_t expected[] = {10, 20, 30, 0, 11, 21, 31, 9};
    EXPECT_TRUE(std::equal(rgba, rgba + 8, expected));
}

} // namespace

#include <memory>

#include "ScopedTestHome.h"
#include "support/CacheBytes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"

namespace {

// An RGB cache of near-grey pixels with a blue cast, or strongly coloured
// ones, at 8 or 16 bits.
ZarvelPSImageCache* CastCache(int rows, int columns, int depth, bool grey)
{
    // The caller owns the returned cache and has to release it.
    auto* cache = new ZarvelPSImageCache(-1, false);
    EXPECT_EQ(cache->Create(depth == 2 ? 11 : 3, columns, rows, depth, 3, 0, 0, 0), 0);
    std::mt19937 random(5);
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = cache->GetData(y);
        for (int x = 0; x < columns; ++x) {
            const int level = 70 + static_cast<int>(random() % 110);
            // The grey picture has 15 levels more blue than red and green. At 16 bits the levels
            // are scaled by 128 into the host's 0..32768 range and x % 128 fills the low bits, so
            // that a detour through 8 bits would show.
            const int rgb[3] = {grey ? level : 230, grey ? level : 10, grey ? level + 15 : level};
            for (int c = 0; c < 3; ++c) {
                if (depth == 2)
                    reinterpret_cast<uint16_t*>(row)[x * 3 + c] = static_cast<uint16_t>(rgb[c] * 128 + (x % 128));
                else
                    row[x * 3 + c] = static_cast<unsigned char>(rgb[c]);
            }
        }
    }
    return cache;
}

double BlueMinusRed(const ZarvelPSImageCache& cache)
{
    // Reads single bytes with a stride of 3, so it only suits 8-bit caches without a fourth plane.
    double sum = 0;
    for (int y = 0; y < cache.m_height; ++y)
        for (int x = 0; x < cache.m_width; ++x) {
            const unsigned char* p = cache.GetData(y) + x * 3;
            sum += p[2] - p[0];
        }
    return sum / (cache.m_width * cache.m_height);
}

TEST(CastRemovalImages, RemovesTheCastOfAWholeImage)
{
    ScopedTestHome home;
    ZarvelPSImageCache* cache = CastCache(40, 50, 1, true);
    const double before = BlueMinusRed(*cache);
    doCastRemoval(cache);
    EXPECT_LT(std::abs(BlueMinusRed(*cache)), std::abs(before) / 2);
    ZarvelPSImageCache::Release(cache);
}

TEST(CastRemovalImages, ColouredSixteenBitImagesSurviveExactly)
{
    ScopedTestHome home;
    ZarvelPSImageCache* cache = CastCache(40, 50, 2, false);
    // These pixels are far from grey, so no correction applies, and even the low bits must be
    // unchanged after the call.
    const std::vector<uint8_t> before = CacheBytes(*cache);
    doCastRemoval(cache);
    EXPECT_EQ(CacheBytes(*cache), before);
    ZarvelPSImageCache::Release(cache);
}

TEST(CastRemovalImages, SmallImagesAndTilesAreLeftAlone)
{
    ScopedTestHome home;
    // 15 columns are too few for a correction even with 200 rows. The cast is present, so a
    // correction would move the pixels.
    ZarvelPSImageCache* narrow = CastCache(200, 15, 1, true);
    const std::vector<uint8_t> before = CacheBytes(*narrow);
    doCastRemoval(narrow);
    EXPECT_EQ(CacheBytes(*narrow), before);
    ZarvelPSImageCache::Release(narrow);

    ZarvelImageTile tile;
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, 15, 200);
    ASSERT_EQ(tile.alloc(1, 3), 0);
    // Arbitrary values that are not neutral: were they reset to neutral instead of left alone, the
    // comparison would fail.
    CastValues values{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const CastValues original = values;
    findCastValues(&tile, values);
    EXPECT_EQ(values, original);
}

TEST(CastRemovalImages, TileCastOfAGreyCastImage)
{
    ScopedTestHome home;
    ZarvelImageTile tile;
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, 64, 64);
    ASSERT_EQ(tile.alloc(2, 3), 0);
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(tile.bits(y));
        for (int x = 0; x < 64; ++x) {
            const int level = 80 + (x + y) % 90;
            row[x * 3] = row[x * 3 + 1] = static_cast<uint16_t>(level * 128);
            row[x * 3 + 2] = static_cast<uint16_t>((level + 14) * 128);
        }
    }
    const uint16_t corner = reinterpret_cast<uint16_t*>(tile.bits(0))[2];
    CastValues values = CastValues::Neutral();
    findCastValues(&tile, values);
    EXPECT_LT(values.Gamma3, 100u);
    EXPECT_EQ(values.Gamma1, 100u);
    // The tile is back in the host's range.
    EXPECT_EQ(reinterpret_cast<uint16_t*>(tile.bits(0))[2], corner);
}

// A tile whose rows lie in memory the process may only read, as pixels
// another thread is reading at the same time must be treated.
class ReadOnlyTile : public ZarvelImageTile {
public:
    // The base tile is allocated for its format and row size alone; bits() is overridden to hand
    // out the mapping, so readers that go through it do not see the base's own pixels.
    explicit ReadOnlyTile(const ZarvelImageTile& source)
    {
        m_rScene = source.m_rScene;
        EXPECT_EQ(alloc(source.m_planeBytes, source.m_planes), 0); // the format; the rows are the mapping's
        m_size = static_cast<size_t>(source.m_rowBytes) * static_cast<size_t>(source.rows());
        void* mapped = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(mapped, MAP_FAILED);
        m_pixels = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
        if (m_pixels == nullptr)
            return;
        for (int y = 0; y < source.rows(); ++y)
            std::memcpy(m_pixels + static_cast<size_t>(y) * source.m_rowBytes, source.bits(y),
                        static_cast<size_t>(source.m_rowBytes));
        // Protection comes after the copy, since the rows must be writable while they are filled.
        // Once it is set, a write to the mapping ends the process with a fault.
        EXPECT_EQ(mprotect(m_pixels, m_size, PROT_READ), 0);
    }
    ~ReadOnlyTile() override
    {
        if (m_pixels != nullptr)
            munmap(m_pixels, m_size);
    }
    unsigned char* bits(int row) const override
    {
        return m_pixels == nullptr || row < 0 || row >= rows() ? nullptr
                                                               : m_pixels + static_cast<size_t>(row) * m_rowBytes;
    }

private:
    unsigned char* m_pixels = nullptr;
    size_t m_size = 0;
};

// The cast of a tile is measured without writing to it, at both depths: the
// same values as from pixels that may be written.
TEST(CastRemovalImages, TheTileCastOnlyReadsThePixels)
{
    ScopedTestHome home;
    for (const int planeBytes : {1, 2}) {
        ZarvelImageTile tile;
        tile.m_rScene = ZarvelScene(1, 1, 0, 0, 64, 64);
        ASSERT_EQ(tile.alloc(planeBytes, 3), 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int level = 80 + (x + y) % 90 + (c == 2 ? 14 : 0);
                    if (planeBytes == 2)
                        reinterpret_cast<uint16_t*>(tile.bits(y))[x * 3 + c] = static_cast<uint16_t>(level * 128);
                    else
                        tile.bits(y)[x * 3 + c] = static_cast<uint8_t>(level);
                }
        CastValues writable = CastValues::Neutral();
        findCastValues(&tile, writable);
        ReadOnlyTile readOnly(tile);
        CastValues read = CastValues::Neutral();
        findCastValues(&readOnly, read);
        EXPECT_EQ(read, writable) << planeBytes * 8 << " bits";
        // Two neutral results would be equal as well, so this makes sure that a cast was really
        // found.
        EXPECT_FALSE(writable == CastValues::Neutral()) << planeBytes * 8 << " bits";
    }
}

} // namespace
