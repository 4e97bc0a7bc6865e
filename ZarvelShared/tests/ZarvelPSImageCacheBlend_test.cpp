/*
 * Checks the blending of two image caches, from single pixels up to whole images. The percentage
 * is the share of the first source, and the cache's Create overload takes both sources, the second
 * being optional, and fills pixels, mask and layer mask. A table fixes exact pixel values, further
 * tests cover copying, refused sources and missing masks, and the row functions are called
 * directly to compare the fast versions with a plain reference. The last test needs the thread
 * limit set before each blend, since it compares a serial run with a parallel one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelCacheBlend.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

// Owns one reference for the test's life.
struct CacheRef {
    // Construction supplies the one reference that the destructor releases. Pass this struct by
    // reference, as the helpers do, because a copy would release the same reference again.
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(-1, true);
    ~CacheRef() { ZarvelPSImageCache::Release(cache); }
    ZarvelPSImageCache* operator->() const { return cache; }
};

// A 1x1 cache whose one pixel has the given samples.
void OnePixel(CacheRef& ref, int depth, int channels, int extra, const std::vector<int>& samples)
{
    // ASSERT leaves only this helper, not the calling test. The samples are the colours followed
    // by the extra channels, and a list shorter than that leaves the remaining samples unset.
    ASSERT_EQ(ref->Create(depth == 1 ? 3 : 11, 1, 1, depth, channels, extra, 0, 0), 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (depth == 1)
            ref->GetData(0)[i] = static_cast<uint8_t>(samples[i]);
        else
            reinterpret_cast<uint16_t*>(ref->GetData(0))[i] = static_cast<uint16_t>(samples[i]);
    }
}

// The index counts samples, not bytes, so it means the same at both depths.
int Sample(const CacheRef& ref, int index)
{
    return ref->m_bytesPerChannel == 1 ? ref->GetData(0)[index]
                                       : reinterpret_cast<const uint16_t*>(ref->GetData(0))[index];
}

struct PixelCase {
    // Used as the suffix of the generated test name, so gtest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    int depth;
    int extraA, extraB;
    // One colour sample, then the extra channels; the first extra channel is the alpha.
    std::vector<int> a, b;
    int percent;
    std::vector<int> expected;  // every sample of the output pixel
};

class CacheBlendPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(CacheBlendPixels, Value)
{
    const PixelCase& c = GetParam();
    CacheRef a, b, out;
    OnePixel(a, c.depth, 1, c.extraA, c.a);
    OnePixel(b, c.depth, 1, c.extraB, c.b);
    ASSERT_EQ(out->Create(a.cache, b.cache, c.percent), 0);
    // With one colour channel, whatever else the output holds is an extra channel, so its number
    // follows from the length of the expected list.
    ASSERT_EQ(out->m_extraChannels, static_cast<int>(c.expected.size()) - 1);
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(Sample(out, static_cast<int>(i)), c.expected[i]) << "sample " << i;
}

// Colours are weighted by alpha as well as by percentage. In TransparentAGivesB, a adds no colour,
// so b's 100 stays, and alpha is 30% of 255 = 76.5, cut to 76. In AlphaOnlyOnB, a has no alpha and
// counts as opaque, giving colour 200 and alpha 127. If both are transparent there is no alpha to
// weight by, and the plain average is used whatever the percentage: 200 and 100 give 150.
INSTANTIATE_TEST_SUITE_P(
    Table, CacheBlendPixels,
    ::testing::Values(
        PixelCase{"Half", 1, 0, 0, {200}, {100}, 50, {150}},
        PixelCase{"AllOfA", 1, 0, 0, {200}, {100}, 100, {200}},
        PixelCase{"NoneOfA", 1, 0, 0, {200}, {100}, 0, {100}},
        // 255 x 255 x 32768 x 2 overflows signed 32 bits.
        PixelCase{"WhiteOnWhiteHalf", 1, 0, 0, {255}, {255}, 50, {255}},
        PixelCase{"WhiteOnWhiteOpaqueAlpha", 1, 1, 1, {255, 255}, {255, 255}, 50, {255, 255}},
        PixelCase{"WhiteOnBlackOpaqueAlpha", 1, 1, 1, {255, 255}, {0, 255}, 33, {84, 255}},
        PixelCase{"BothTransparentAverage", 1, 1, 1, {200, 0}, {100, 0}, 30, {150, 0}},
        PixelCase{"TransparentAGivesB", 1, 1, 1, {200, 0}, {100, 255}, 70, {100, 76}},
        PixelCase{"AlphaOnlyOnB", 1, 0, 1, {200}, {100, 0}, 50, {200, 127}},
        PixelCase{"PercentAbove100Clamped", 1, 0, 0, {200}, {100}, 150, {200}},
        PixelCase{"PercentBelow0Clamped", 1, 0, 0, {200}, {100}, -20, {100}},
        PixelCase{"Deep", 2, 0, 0, {32768}, {0}, 50, {16384}},
        PixelCase{"DeepWhiteOnWhite", 2, 1, 1, {32768, 32768}, {32768, 32768}, 50, {32768, 32768}},
        PixelCase{"DeepBothTransparent", 2, 1, 1, {32768, 0}, {1, 0}, 90, {16384, 0}}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

class CacheBlend : public ::testing::Test {
protected:
    ScopedTestHome home;
};

// The source has two extra channels and the copy keeps the first, so a pixel shrinks from 5 bytes
// to 4 and the two images are indexed with different strides.
TEST_F(CacheBlend, CopyOfAWithoutB)
{
    CacheRef a, out;
    ASSERT_EQ(a->Create(3, 3, 300, 1, 3, 2, 1, 0), 0);
    // Three pixels of five samples make 15 bytes a row. The values wrap at 256, so row 40 starts
    // at 280 - 256 = 24.
    for (int row = 0; row < 300; ++row)
        for (int i = 0; i < 15; ++i)
            a->GetData(row)[i] = static_cast<uint8_t>(row * 7 + i);
    for (int row = 0; row < 300; ++row)
        memset(a->GetMask(row), row & 0xFF, 3);
    ASSERT_EQ(out->Create(a.cache, nullptr, 100), 0);
    EXPECT_EQ(out->m_extraChannels, 1);
    // The 300 rows need more than one band, so the copy is tested across a band boundary. Without
    // a layer mask in the source, no band is allocated for one.
    ASSERT_NE(out->m_maskBands[1], nullptr);
    EXPECT_EQ(out->m_layerMaskBands[0], nullptr);
    for (int row = 0; row < 300; ++row) {
        for (int x = 0; x < 3; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out->GetData(row)[x * 4 + c], a->GetData(row)[x * 5 + c]) << row;
            ASSERT_EQ(out->GetData(row)[x * 4 + 3], a->GetData(row)[x * 5 + 3]) << row;  // alpha carried
            ASSERT_EQ(out->GetMask(row)[x], row & 0xFF);
        }
    }
    // Without a second source a 50% share has nothing to mix with, so it is refused, while 100 is
    // accepted as a copy.
    EXPECT_EQ(out->Create(a.cache, nullptr, 50), -1);
}

// Sources must agree in size, depth and number of colour channels, and be complete. The incomplete
// cache is one on which Create was never called. Four-byte samples are refused even for a plain
// copy.
TEST_F(CacheBlend, RefusedSources)
{
    CacheRef a, wider, deeper, fourBytes, incomplete, grey, out;
    ASSERT_EQ(a->Create(3, 4, 4, 1, 3, 0, 0, 0), 0);
    ASSERT_EQ(wider->Create(3, 5, 4, 1, 3, 0, 0, 0), 0);
    ASSERT_EQ(deeper->Create(11, 4, 4, 2, 3, 0, 0, 0), 0);
    ASSERT_EQ(fourBytes->Create(16, 4, 4, 4, 3, 0, 0, 0), 0);
    ASSERT_EQ(grey->Create(1, 4, 4, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(out->Create(nullptr, a.cache, 50), -1);
    EXPECT_EQ(out->Create(a.cache, wider.cache, 50), -1);
    EXPECT_EQ(out->Create(a.cache, deeper.cache, 50), -1);
    EXPECT_EQ(out->Create(a.cache, grey.cache, 50), -1);
    EXPECT_EQ(out->Create(fourBytes.cache, nullptr, 100), -1);
    EXPECT_EQ(out->Create(a.cache, incomplete.cache, 50), -1);
    // Blending into a source would free it before it is read.
    EXPECT_EQ(a->Create(a.cache, nullptr, 100), -1);
    EXPECT_EQ(a->Create(wider.cache, a.cache, 50), -1);
    // The refused calls must leave the target's existing pixels in place, down to the last row.
    EXPECT_NE(a->GetData(3), nullptr);
    EXPECT_FALSE(out->IsComplete());
}

TEST_F(CacheBlend, MasksAndLayerMasks)
{
    CacheRef a, b, out;
    ASSERT_EQ(a->Create(11, 2, 1, 2, 3, 0, 1, 1), 0);
    ASSERT_EQ(b->Create(11, 2, 1, 2, 3, 0, 0, 0), 0);
    // Two pixels of three 2-byte channels take 12 bytes. They are set so that the blend reads
    // defined values; the checks concern the masks only.
    memset(a->GetData(0), 0, 12);
    memset(b->GetData(0), 0, 12);
    a->GetMask(0)[0] = 0;
    a->GetMask(0)[1] = 100;
    // The layer mask follows the image's depth, here 16 bits, whereas the mask has one byte per
    // pixel at either depth.
    auto* layer = reinterpret_cast<uint16_t*>(a->GetLayerMaskData(0));
    layer[0] = 0;
    layer[1] = 10000;
    // 25% becomes a weight of 64 out of 256. In the mask, 255 * 193 >> 8 gives 192 for the first
    // pixel, and adding 100 * 64 gives 217 for the second. The layer mask's shares add up to 256
    // rather than 257, giving 24576 and 27076.
    ASSERT_EQ(out->Create(a.cache, b.cache, 25), 0);
    // Missing rows of b read as 255 and 32768.
    EXPECT_EQ(out->GetMask(0)[0], (255 * (257 - 64) + 0) >> 8);
    EXPECT_EQ(out->GetMask(0)[1], (255 * (257 - 64) + 100 * 64) >> 8);
    const auto* outLayer = reinterpret_cast<const uint16_t*>(out->GetLayerMaskData(0));
    EXPECT_EQ(outLayer[0], (32768 * (256 - 64)) >> 8);
    EXPECT_EQ(outLayer[1], (32768 * (256 - 64) + 10000 * 64) >> 8);
}

TEST(CacheBlendRows, Blend8BitTable)
{
    std::vector<uint8_t> a(256), b(256, 0), out(256);
    // With every byte value in a, 100% must return a exactly and 0% must return b, with no
    // rounding loss at either end.
    for (int v = 0; v < 256; ++v)
        a[v] = static_cast<uint8_t>(v);
    ZarvelCacheBlend::Blend8Bit(out.data(), a.data(), b.data(), 100, 256);
    EXPECT_EQ(out, a);
    ZarvelCacheBlend::Blend8Bit(out.data(), a.data(), b.data(), 0, 256);
    EXPECT_EQ(out, b);

    struct Case {
        int a, b, percent, expected;
    };
    // The values agree with the mask formula: 0 over 255 at 50% is 255 * 129 >> 8 = 128, and 255
    // over 0 at 1% has weight 2, so 510 >> 8 = 1. Percentages outside 0 to 100 are clamped, so 500
    // returns a and -5 returns b.
    const Case cases[] = {{255, 255, 50, 255}, {200, 100, 50, 150}, {0, 255, 50, 128},
                          {255, 0, 1, 1},      {10, 20, 500, 10},   {10, 20, -5, 20}};
    for (const Case& c : cases) {
        const uint8_t va = static_cast<uint8_t>(c.a), vb = static_cast<uint8_t>(c.b);
        uint8_t result = 0;
        ZarvelCacheBlend::Blend8Bit(&result, &va, &vb, c.percent, 1);
        EXPECT_EQ(result, c.expected) << c.a << " " << c.b << " " << c.percent;
    }
    uint8_t result = 0;
    // Missing sources read as 255, so two of them give 255 at any share.
    ZarvelCacheBlend::Blend8Bit(&result, nullptr, nullptr, 37, 1);
    EXPECT_EQ(result, 255);
    ZarvelCacheBlend::Blend8Bit(nullptr, a.data(), b.data(), 37, 256);  // nothing to write
}

// Random images with random alphas, zero alphas included; the fast rows
// must give the reference's bits at every layout and weight.
TEST(CacheBlendRows, FastRowsMatchTheReferenceBitForBit)
{
    // The fixed seed repeats the same images on each run, so a failing round can be reproduced.
    std::mt19937 random(20261217);
    for (int depth : {1, 2}) {
        // Deep samples use the full 16-bit range, beyond the 32768 that stands for white in the
        // table above.
        const int maxSample = depth == 1 ? 255 : 65535;
        for (int round = 0; round < 200; ++round) {
            ZarvelCacheBlend::PixelRowLayout layout;
            layout.width = 1 + static_cast<int>(random() % 67);
            layout.colourChannels = 1 + static_cast<int>(random() % 4);
            layout.aExtraChannels = static_cast<int>(random() % 3);
            layout.bExtraChannels = static_cast<int>(random() % 3);
            // The output gets one extra channel as soon as either source has one, however many
            // they have; the reference and the fast rows both rely on this layout.
            layout.outExtraChannels = layout.aExtraChannels + layout.bExtraChannels > 0 ? 1 : 0;
            // The weight runs from 0 to 65536 inclusive. Rounds 0, 10, 20 use 0 and rounds 5, 15,
            // 25 use 65536, so both ends are sure to be tested; the other rounds draw at random.
            const uint32_t weight = round % 5 == 0 ? (round % 10 == 0 ? 0 : 65536) : random() % 65537;
            // A quarter of the draws are forced to 0 or the maximum, because a uniform draw would
            // rarely give a fully transparent or opaque alpha at 16 bits.
            const auto fill = [&](int channels) {
                std::vector<uint16_t> samples(static_cast<size_t>(layout.width * channels));
                for (auto& s : samples)
                    s = static_cast<uint16_t>(random() % 4 == 0 ? (random() % 2) * maxSample : random() % (maxSample + 1));
                return samples;
            };
            const auto a16 = fill(layout.colourChannels + layout.aExtraChannels);
            const auto b16 = fill(layout.colourChannels + layout.bExtraChannels);
            const size_t outSamples = static_cast<size_t>(layout.width * (layout.colourChannels + layout.outExtraChannels));
            if (depth == 1) {
                const std::vector<uint8_t> a(a16.begin(), a16.end()), b(b16.begin(), b16.end());
                std::vector<uint8_t> fast(outSamples), plain(outSamples);
                ZarvelCacheBlend::PixelRow8(fast.data(), a.data(), b.data(), layout, weight);
                ZarvelCacheBlend::PixelRowReference(plain.data(), a.data(), b.data(), layout, 1, weight);
                ASSERT_EQ(fast, plain) << "round " << round;
            } else {
                std::vector<uint16_t> fast(outSamples), plain(outSamples);
                ZarvelCacheBlend::PixelRow16(fast.data(), a16.data(), b16.data(), layout, weight);
                ZarvelCacheBlend::PixelRowReference(plain.data(), a16.data(), b16.data(), layout, 2, weight);
                ASSERT_EQ(fast, plain) << "round " << round;
            }
        }
    }
}

// The whole-cache blend gives the same bytes on one thread and on all.
TEST_F(CacheBlend, ThreadCountDoesNotChangeTheResult)
{
    std::mt19937 random(7);
    CacheRef a, b, serial, parallel;
    // The sources differ on purpose: only a has an extra channel and a layer mask, so the threaded
    // blend also has to fill in for what b lacks.
    ASSERT_EQ(a->Create(11, 61, 700, 2, 3, 1, 1, 1), 0);
    ASSERT_EQ(b->Create(11, 61, 700, 2, 3, 0, 1, 0), 0);
    for (int row = 0; row < 700; ++row) {
        for (int64_t i = 0; i < a->m_rowBytes; ++i)
            a->GetData(row)[i] = static_cast<uint8_t>(random());
        for (int64_t i = 0; i < b->m_rowBytes; ++i)
            b->GetData(row)[i] = static_cast<uint8_t>(random());
        for (int x = 0; x < 61; ++x) {
            a->GetMask(row)[x] = static_cast<uint8_t>(random());
            b->GetMask(row)[x] = static_cast<uint8_t>(random());
        }
        // 61 pixels of 2 bytes each make 122 bytes of layer mask a row.
        for (int i = 0; i < 122; ++i)
            a->GetLayerMaskData(row)[i] = static_cast<uint8_t>(random());
    }
    ZarvelParallel::SetMaxThreads(1);
    ASSERT_EQ(serial->Create(a.cache, b.cache, 37), 0);
    // Zero lifts the limit again, for the second blend and for tests that run later in the same
    // process.
    ZarvelParallel::SetMaxThreads(0);
    ASSERT_EQ(parallel->Create(a.cache, b.cache, 37), 0);
    for (int row = 0; row < 700; ++row) {
        ASSERT_EQ(memcmp(serial->GetData(row), parallel->GetData(row), static_cast<size_t>(serial->m_rowBytes)), 0);
        ASSERT_EQ(memcmp(serial->GetMask(row), parallel->GetMask(row), 61), 0);
        ASSERT_EQ(memcmp(serial->GetLayerMaskData(row), parallel->GetLayerMaskData(row), 122), 0);
    }
}

} // namespace
