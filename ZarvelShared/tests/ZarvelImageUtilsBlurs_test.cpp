/*
 * Exercises the blur kernels, the blurs, the shape tables, the circular list and the tone curves.
 * The tile and cache tests build a small image from known samples, run one operation in place,
 * read the samples back and compare them with hand-worked numbers, a reference blur or a property
 * such as a flat area staying flat. ZoomBlur writes to a separate buffer instead. Raw results are
 * handed to unique_ptr, while a cache has to be released by the test that made it.
 */
#include "ZarvelImageUtils.h"
#include "ZarvelCircularList.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/ImageFixtures.h"
#include "support/PixelReference.h"

namespace {

using ImageFixtures::cacheOf;
using ImageFixtures::samplesOf;
using ImageFixtures::tileOf;

TEST(ZarvelImageUtilsBlurs, BinomialKernels)
{
    float* kernel = nullptr;
    int size = 0;
    ASSERT_EQ(ZarvelImageUtils::CreateSeparableGaussianFilter(2, kernel, size), 0);
    // The raw pointer goes straight to an owner because the next call overwrites kernel; the array
    // form makes the release a delete[].
    std::unique_ptr<float[]> owned(kernel);
    ASSERT_EQ(size, 5);
    // Radius 2 gives 2 x 2 + 1 = 5 weights, the binomials 1 4 6 4 1 over their sum 16. Division by
    // a power of two is exact in float, so they are compared without tolerance.
    const float expected[] = {1 / 16.f, 4 / 16.f, 6 / 16.f, 4 / 16.f, 1 / 16.f};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(kernel[k], expected[k]);
    // Wide kernels stay finite and sum to 1.
    ASSERT_EQ(ZarvelImageUtils::CreateSeparableGaussianFilter(40, kernel, size), 0);
    owned.reset(kernel);
    double sum = 0;
    for (int k = 0; k < size; ++k)
        sum += kernel[k];
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_EQ(kernel[0], kernel[80]);
    EXPECT_EQ(ZarvelImageUtils::CreateSeparableGaussianFilter(-1, kernel, size), kZarvelBadArgument);
}

TEST(ZarvelImageUtilsBlurs, GaussianRowsMirrorTheirEdges)
{
    // Position -1 reads index 1, a zero, so the first output is 160 x 6 / 16 = 60. Repeating the
    // edge sample would give 160 x (6 + 4) / 16 = 100.
    const std::vector<uint8_t> row = {160, 0, 0, 0, 0, 0, 0, 160};
    auto tile = tileOf(1, 8, 1, row);
    ASSERT_EQ(ZarvelImageUtils::GaussianBlur(2, tile.get()), 0);
    // 160 x {6, 4, 1} / 16 from each end, the edge sample not repeated.
    EXPECT_EQ(samplesOf<uint8_t>(*tile), (std::vector<uint8_t>{60, 40, 10, 0, 0, 10, 40, 60}));

    const std::vector<uint16_t> flat(30, 30000);
    auto constant = tileOf(2, 5, 3, flat);
    ASSERT_EQ(ZarvelImageUtils::GaussianBlur(3, constant.get()), 0);
    // A row holds 5 columns x 3 planes x 2 bytes = 30 bytes, so this compares the whole second
    // row.
    EXPECT_EQ(std::memcmp(constant->bits(1), flat.data(), 30), 0);

    EXPECT_EQ(ZarvelImageUtils::GaussianBlur(0, tile.get()), kZarvelBadArgument);
    EXPECT_EQ(ZarvelImageUtils::GaussianBlur(2, static_cast<ZarvelImageTile*>(nullptr)), kZarvelBadArgument);
    const std::vector<uint32_t> wide(4, 1);
    auto floats = tileOf(1, 4, 1, wide);
    EXPECT_EQ(ZarvelImageUtils::GaussianBlur(1, floats.get()), kZarvelUnexpected);
}

TEST(ZarvelImageUtilsBlurs, MotionBlurIsABoxAlongTheDirection)
{
    const auto samples = PixelReference::randomSamples<uint8_t>(20 * 30 * 3, 9, 255);
    // The box is given as left, top, right, bottom. Distance 4 reaches 2 samples each way along an
    // axis, a run of 5, but at 45 degrees it becomes a 3 x 3 square, not a diagonal line.
    for (const auto& [angle, left, top, right, bottom] :
         {std::tuple{0, -2, 0, 2, 0}, std::tuple{90, 0, -2, 0, 2}, std::tuple{45, -1, -1, 1, 1}}) {
        // The blur overwrites its cache, so each angle starts from a fresh one and samples stays
        // intact for the reference.
        ZarvelPSImageCache* cache = cacheOf(3, 20, 30, 3, 0, samples);
        ASSERT_EQ(ZarvelImageUtils::MotionBlur(angle, 4, cache), 0);
        EXPECT_EQ(samplesOf<uint8_t>(*cache), PixelReference::boxBlur(samples, 20, 30, 3, 3, left, top, right, bottom))
            << angle;
        ZarvelPSImageCache::Release(cache);
    }
}

TEST(ZarvelImageUtilsBlurs, CircularListKeepsTheLastValues)
{
    ZarvelCircularList<uint16_t> list;
    ASSERT_EQ(list.Alloc(3), 0);
    EXPECT_EQ(list.Size(), 0);
    for (uint16_t v : {1, 2})
        list.PushBack(v);
    EXPECT_EQ(list.Size(), 2);
    EXPECT_EQ(list.Get(0), 1);
    // 3 fills the list, then 4 pushes out 1 and 5 pushes out 2. Index 0 is the oldest value still
    // held.
    for (uint16_t v : {3, 4, 5})
        list.PushBack(v);
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list.Get(0), 3);
    EXPECT_EQ(list.Get(2), 5);
}

TEST(ZarvelImageUtilsBlurs, ShapeBlurTableLayout)
{
    ZarvelImageUtils::ShapeBlurTable table(2, 1);
    EXPECT_EQ(table.m_size, 5);
    // Rows of 5 floats are padded to 8, a multiple of four, so with the 16-byte aligned start each
    // row starts aligned; a table takes 5 x 8 = 40 floats.
    EXPECT_EQ(table.m_rowStride, 8);
    EXPECT_EQ(table.m_tableStride, 40);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table.Table(0)) % 16, 0u);
    table.SetValue(3.f, -2, 1, 0);
    EXPECT_EQ(table.GetValue(-2, 1, 0), 3.f);
    // Offsets run from -2 to 2, so row -2 is stored row 0 and column 1 is stored column 3.
    EXPECT_EQ(table.Table(0)[3 + 0 * 8], 3.f);
    EXPECT_EQ(table.GetValue(3, 0, 0), 0.f);
    table.SetValue(1.f, 0, 0, 0);
    // The weights 3 and 1 sum to 4, leaving 3 / 4 = 0.75 as the largest.
    table.Normalize();
    EXPECT_EQ(table.GetValue(-2, 1, 0), 0.75f);
    EXPECT_EQ(table.m_maxWeight, 0.75f);
    ZarvelImageUtils::ShapeBlurTable empty(1, 1);
    // A table whose weights sum to 0 cannot be divided by its sum; it becomes a single centre
    // weight of 1.
    empty.Normalize();
    EXPECT_EQ(empty.GetValue(0, 0, 0), 1.f);
    EXPECT_EQ(ZarvelImageUtils::GetShapeBlurBufferSize(&table, 10), (14u * 8u + 1u) * 16u);
}

TEST(ZarvelImageUtilsBlurs, ShapesAreNormalisedPolygons)
{
    std::unique_ptr<ZarvelImageUtils::ShapeBlurTable> hexagon(ZarvelImageUtils::CreateShapeBlurTable(3.0, false, 6, 100, 0, 0));
    ASSERT_TRUE(hexagon);
    double sum = 0;
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x)
            sum += hexagon->GetValue(y, x, 0);
    EXPECT_NEAR(sum, 1.0, 1e-5);
    EXPECT_GT(hexagon->GetValue(0, 0, 0), 0.f);
    EXPECT_EQ(hexagon->GetValue(3, 3, 0), 0.f);
    EXPECT_EQ(hexagon->GetValue(0, 0, 0), hexagon->m_maxWeight);

    std::unique_ptr<ZarvelImageUtils::ShapeBlurTable> levels(ZarvelImageUtils::CreateShapeBlurTable(4.0, true, 2, 0, 10, 1));
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->m_tableCount, 256);
    EXPECT_EQ(levels->GetValue(0, 0, 0), 1.f); // radius 0: only the centre
    EXPECT_LT(levels->GetValue(0, 0, 255), 1.f);
}

TEST(ZarvelImageUtilsBlurs, ShapeBlurKeepsFlatAreas)
{
    std::unique_ptr<ZarvelImageUtils::ShapeBlurTable> disc(ZarvelImageUtils::CreateShapeBlurTable(2.0, false, 8, 0, 0, 0));
    ASSERT_TRUE(disc);
    const std::vector<uint16_t> flat(8 * 6 * 3, 20000);
    auto tile = tileOf(6, 8, 3, flat);
    ASSERT_EQ(ZarvelImageUtils::ShapeBlur(disc.get(), 1.f, tile.get()), 0);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(std::memcmp(tile->bits(y), flat.data(), 48), 0) << y;

    std::vector<uint8_t> dot(25, 0);
    dot[12] = 200;
    auto spot = tileOf(5, 5, 1, dot);
    ASSERT_EQ(ZarvelImageUtils::ShapeBlur(disc.get(), 0.f, spot.get()), 0);
    EXPECT_LT(samplesOf<uint8_t>(*spot)[12], 200);
    EXPECT_GT(samplesOf<uint8_t>(*spot)[11], 0);

    const std::vector<uint32_t> wide(4, 1);
    auto floats = tileOf(1, 4, 1, wide);
    EXPECT_EQ(ZarvelImageUtils::ShapeBlur(disc.get(), 1.f, floats.get()), kZarvelBadArgument);
}

TEST(ZarvelImageUtilsBlurs, ZoomBlur)
{
    const auto samples = PixelReference::randomSamples<uint8_t>(9 * 9 * 3, 2, 255);
    std::vector<uint8_t> out(samples.size(), 0);
    ASSERT_EQ(ZarvelImageUtils::ZoomBlur(out.data(), samples.data(), 9, 9, 27, 1, 3, 4, 4, 0.0, 4), 0);
    EXPECT_EQ(out, samples); // amount 0: every step samples the pixel itself
    ASSERT_EQ(ZarvelImageUtils::ZoomBlur(out.data(), samples.data(), 9, 9, 27, 1, 3, 4, 4, 1.0, 4), 0);
    EXPECT_EQ(std::memcmp(out.data() + (4 * 9 + 4) * 3, samples.data() + (4 * 9 + 4) * 3, 3), 0); // the centre stays
    EXPECT_NE(out, samples);
    EXPECT_EQ(ZarvelImageUtils::ZoomBlur(out.data(), samples.data(), 9, 9, 27, 1, 3, 4, 4, 1.0, 0), kZarvelBadArgument);
    EXPECT_EQ(ZarvelImageUtils::ZoomBlur(out.data(), samples.data(), 9, 9, 27, 4, 3, 4, 4, 1.0, 4), kZarvelBadArgument);
}

// Blocks handed out minus blocks given back, so it returns to 0 when RadialBlur frees through the
// same pair it allocates from.
int gAllocations = 0;
void* countingAllocate(size_t bytes)
{
    ++gAllocations;
    return std::malloc(bytes);
}
void countingFree(void* p)
{
    --gAllocations;
    std::free(p);
}

TEST(ZarvelImageUtilsBlurs, RadialBlur)
{
    ZarvelPSImageCache* cache = cacheOf(11, 300, 10, 3, 0, std::vector<uint16_t>(300 * 30, 1234));
    ASSERT_EQ(ZarvelImageUtils::RadialBlur(0.3, 5, 0.5, 0.5, cache, countingAllocate, countingFree), 0);
    EXPECT_EQ(gAllocations, 0);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(cache->GetData(299))[29], 1234);
    EXPECT_EQ(ZarvelImageUtils::RadialBlur(0.0, 5, 0.5, 0.5, cache), kZarvelErrPARM);
    EXPECT_EQ(ZarvelImageUtils::RadialBlur(0.2, 1, 0.5, 0.5, cache), kZarvelErrPARM);
    ASSERT_EQ(ZarvelImageUtils::RadialBlur(0.2, 3, 0.5, 0.5, cache), 0);
    ZarvelPSImageCache::Release(cache);
}

TEST(ZarvelImageUtilsBlurs, BrightnessAndContrastCurves)
{
    for (float v : {0.f, 0.1f, 0.5f, 0.77f, 1.f})
        EXPECT_EQ(ZarvelImageUtils::BrightnessContrast(v, 0, 0), v);
    EXPECT_NEAR(ZarvelImageUtils::Brightness(0.f, 0.5f), 0.f, 1e-6);
    EXPECT_NEAR(ZarvelImageUtils::Brightness(1.f, 0.5f), 1.f, 1e-6);
    EXPECT_GT(ZarvelImageUtils::Brightness(0.5f, 0.5f), 0.5f);
    EXPECT_LT(ZarvelImageUtils::Brightness(0.5f, -0.5f), 0.5f);
    // 0.5 is the pivot: positive contrast moves values away from it, negative contrast pulls them
    // towards it.
    EXPECT_EQ(ZarvelImageUtils::Contrast(0.5f, 0.7f), 0.5f);
    EXPECT_LT(ZarvelImageUtils::Contrast(0.25f, 0.5f), 0.25f);
    EXPECT_GT(ZarvelImageUtils::Contrast(0.75f, 0.5f), 0.75f);
    EXPECT_GT(ZarvelImageUtils::Contrast(0.25f, -0.5f), 0.25f);
    EXPECT_NEAR(ZarvelImageUtils::Contrast(1.f, 0.5f), 1.f, 1e-6);
}

} // namespace
