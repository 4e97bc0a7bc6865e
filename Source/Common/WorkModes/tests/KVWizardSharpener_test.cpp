/*
 * Checks an image sharpener that blurs a picture with a small kernel and pushes each sample away
 * from its blurred value. The single stages, mirrored indices, convolution, colour table and
 * sharpening, are tested on tiny tiles with results worked out by hand. Sharpen() is then run
 * directly as a whole, and its result is the reference for the background worker. The worker is
 * driven by Restart(), then Complete() to let it finish or Cancel() to drop it, after which
 * IsDone() and Result() are read. The last test repeats these calls in changing order.
 */
#include "KVWizardSharpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KVThread.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "support/WizardImages.h"

namespace {

using wizard_test::MakeImage;
using wizard_test::Sample;
using wizard_test::SetSample;

// The model's 3 x 3 Gaussian of sigma 1, normalised.
ZarvelKernel Gaussian()
{
    ZarvelKernel kernel;
    // alloc() takes no size, so m_size has to be set before it.
    kernel.m_size = 3;
    EXPECT_EQ(kernel.alloc(), 0);
    // Before the division the centre weighs 1, a side 0.607 and a corner 0.368, in all about
    // 4.898. Divided by that sum they become 0.204, 0.124 and 0.075 and add up to 1, so a flat
    // area keeps its value when blurred.
    float sum = 0.0f;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            sum += std::exp(-static_cast<float>((x - 1) * (x - 1) + (y - 1) * (y - 1)) / 2.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            kernel.element(x, y, std::exp(-static_cast<float>((x - 1) * (x - 1) + (y - 1) * (y - 1)) / 2.0f) / sum);
    return kernel;
}

std::unique_ptr<ZarvelImageTile> TileOf(int width, int height, int planes, int bytes)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    // The tile's size comes from the scene, so the scene is set before alloc(). Mind the order of
    // the arguments: this helper takes planes and then bytes, alloc() takes bytes and then planes.
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(width), static_cast<float>(height));
    EXPECT_EQ(tile->alloc(bytes, planes), 0);
    return tile;
}

uint32_t TileSample(const ZarvelImageTile& tile, int x, int y, int c)
{
    // The channels of a pixel lie side by side, and the index counts samples, not bytes. In a
    // three-plane tile x = 2, c = 1 is sample 7, which begins at byte 14 of the row when samples
    // have two bytes.
    const size_t at = static_cast<size_t>(x * tile.m_planes + c);
    return tile.m_planeBytes == 2 ? reinterpret_cast<const uint16_t*>(tile.bits(y))[at] : tile.bits(y)[at];
}

void SetTileSample(ZarvelImageTile& tile, int x, int y, int c, uint32_t v)
{
    const size_t at = static_cast<size_t>(x * tile.m_planes + c);
    if (tile.m_planeBytes == 2)
        reinterpret_cast<uint16_t*>(tile.bits(y))[at] = static_cast<uint16_t>(v);
    else
        tile.bits(y)[at] = static_cast<unsigned char>(v);
}

KVWizardSharpener::Input InputFor(ZarvelPSImageCache* image, int sharpness)
{
    KVWizardSharpener::Input input;
    // The input keeps its own reference, so the caller may let go of the image while a worker
    // still uses it. The colour maps stay as Input sets them up.
    input.image = ZarvelCacheRef::Retain(image);
    input.sharpness = sharpness;
    input.kernel = Gaussian();
    return input;
}

// The two ends are treated differently: on the left the image is mirrored about pixel 0, so -1
// reads 1, while on the right the last pixel is repeated, so 10 of 10 reads 9. With a single pixel
// -1 has to give 0, because index 1 does not exist.
TEST(WizardSharpener, MirrorsIndicesAtTheEdges)
{
    struct Case {
        int index, size, expected;
    } const cases[] = {
        {-1, 10, 1}, {0, 10, 0}, {1, 10, 1},    // top left reads 1, 0, 1
        {8, 10, 8}, {9, 10, 9}, {10, 10, 9},    // bottom right reads size-2, size-1, size-1
        {-1, 1, 0}, {1, 1, 0}, {0, 1, 0},       // a one-pixel side stays on its pixel
        {-1, 2, 1}, {2, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KVWizardSharpener::MirrorIndex(c.index, c.size), c.expected) << c.index << " of " << c.size;
}

// The expected values follow source + amount * (source - blurred), limited to 0 and to white. For
// example 100 + 0.5 * (100 - 90) = 105, and 16000 + 0.01 * (16000 - 16100) = 15999. White is 255
// at 8 bits and 32768 at 16 bits.
TEST(WizardSharpener, SharpnessTable)
{
    // source, blurred, sharpness -> result, 8 and 16 bits
    struct Case {
        int bytes;
        uint32_t source, blurred;
        float amount;
        uint32_t expected;
    } const cases[] = {
        {1, 250, 240, 1.0f, 255},   // 260 is stored as white
        {1, 100, 110, 1.0f, 90},
        {1, 100, 90, 0.5f, 105},
        {1, 0, 80, 3.0f, 0},        // 0 stays 0 whatever the blur
        {1, 10, 200, 3.0f, 0},      // clamped below
        {2, 32768, 30000, 1.0f, 32768},
        {2, 16000, 16100, 0.01f, 15999},
        {2, 0, 5000, 2.0f, 0},
    };
    // With transparency (pixel by pixel) and without (one run of samples).
    for (int planes : {4, 3})
        for (const Case& c : cases) {
            // Both tiles are made anew for each case, because applySharpness() writes its result
            // over the blurred one.
            auto source = TileOf(1, 1, planes, c.bytes);
            auto blurred = TileOf(1, 1, planes, c.bytes);
            for (int ch = 0; ch < 3; ++ch) {
                SetTileSample(*source, 0, 0, ch, c.source);
                SetTileSample(*blurred, 0, 0, ch, c.blurred);
            }
            if (planes == 4)
                SetTileSample(*source, 0, 0, 3, 77);
            ASSERT_EQ(KVWizardSharpener::applySharpness(*source, *blurred, c.amount, 3, nullptr), 0);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(TileSample(*blurred, 0, 0, ch), c.expected) << c.source << " over " << c.blurred;
            if (planes == 4) {
                // The test never sets transparency in the blurred tile, so 77 shows that it was
                // copied over.
                EXPECT_EQ(TileSample(*blurred, 0, 0, 3), 77u) << "transparency comes from the source";
            }
        }
}

// Each channel holds the same picture raised by its number, so a mix-up of channels changes the
// result.
TEST(WizardSharpener, ConvolutionMirrorsAtTheCornersAndWeighsByTheKernel)
{
    auto source = TileOf(3, 2, 3, 1);
    const uint32_t values[2][3] = {{10, 20, 30}, {40, 50, 60}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                SetTileSample(*source, x, y, c, values[y][x] + static_cast<uint32_t>(c));
    auto blurred = TileOf(3, 2, 3, 1);
    const ZarvelKernel kernel = Gaussian();
    ASSERT_EQ(KVWizardSharpener::convolve(kernel, *source, *blurred, 3, nullptr), 0);
    // Pixel (0, 0) reads rows 1, 0, 1 and columns 1, 0, 1; (2, 1) rows 0, 1, 1 and columns 1, 2, 2.
    // (1, 0), inside the columns, reads rows 1, 0, 1 and columns 0, 1, 2.
    const int rows00[3] = {1, 0, 1}, cols00[3] = {1, 0, 1};
    const int rows21[3] = {0, 1, 1}, cols21[3] = {1, 2, 2};
    const int rows10[3] = {1, 0, 1}, cols10[3] = {0, 1, 2};
    // The sums are worked out from the index lists and not with MirrorIndex(), so they check the
    // convolution independently. For pixel (0, 0) the sum is about 31.93, which is stored as 32.
    float at00 = 0, at21 = 0, at10 = 0;
    for (int ky = 0; ky < 3; ++ky)
        for (int kx = 0; kx < 3; ++kx) {
            at00 += static_cast<float>(values[rows00[ky]][cols00[kx]]) * kernel.element(kx, ky);
            at21 += static_cast<float>(values[rows21[ky]][cols21[kx]]) * kernel.element(kx, ky);
            at10 += static_cast<float>(values[rows10[ky]][cols10[kx]]) * kernel.element(kx, ky);
        }
    EXPECT_EQ(TileSample(*blurred, 0, 0, 0), static_cast<uint32_t>(at00 + 0.5f));
    EXPECT_EQ(TileSample(*blurred, 2, 1, 0), static_cast<uint32_t>(at21 + 0.5f));
    EXPECT_EQ(TileSample(*blurred, 1, 0, 0), static_cast<uint32_t>(at10 + 0.5f));
    // The weights add up to 1, so a channel whose samples are all 2 higher gives a blur that is 2
    // higher as well.
    EXPECT_EQ(TileSample(*blurred, 2, 1, 2), static_cast<uint32_t>(at21 + 2.0f + 0.5f)) << "channels apart";
}

// 32768 / 128 is 256, one past the last entry, so white has to be held at 255. With that entry set
// to 0.5 the result is 0.5 * 32768 = 16384.
TEST(WizardSharpener, SixteenBitWhiteTakesTheLastMapEntry)
{
    auto tile = TileOf(2, 1, 3, 2);
    SetTileSample(*tile, 0, 0, 0, 32768);
    SetTileSample(*tile, 1, 0, 0, 0);
    KVWizardColorMaps maps = KVWizardColorMaps::Identity();
    maps.red[255] = 0.5f;
    ASSERT_EQ(KVWizardSharpener::applyColorTable(*tile, maps, 3, nullptr), 0);
    EXPECT_EQ(TileSample(*tile, 0, 0, 0), 16384u);
    EXPECT_EQ(TileSample(*tile, 1, 0, 0), 0u);
}

TEST(WizardSharpener, OnePixelImagesSharpenWithinTheImage)
{
    // One pixel wide or high means that neighbours on that axis fall back on the pixel itself. The
    // two longer shapes are only checked for success, the 1 x 1 image also for its values.
    for (const auto& size : {std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}}) {
        ZarvelCacheRef image = MakeImage(size.first, size.second, 3, 1);
        std::unique_ptr<ZarvelImageTile> source, result;
        ASSERT_EQ(KVWizardSharpener::Sharpen(InputFor(image.get(), 150), source, result, nullptr), 0);
        if (size.first == 1 && size.second == 1) {
            for (int c = 0; c < 3; ++c)  // the blur of one pixel is itself: no change
                EXPECT_EQ(TileSample(*result, 0, 0, c), Sample(*image, 0, 0, c));
        }
    }
}

TEST(WizardSharpener, GreyAndAlphaImagesSharpenOnlyTheirColourChannels)
{
    // One colour channel with two bytes per sample and one alpha channel, hence the two planes
    // expected in the result.
    ZarvelCacheRef image = MakeImage(20, 10, 1, 2, 1);
    std::unique_ptr<ZarvelImageTile> source, result;
    ASSERT_EQ(KVWizardSharpener::Sharpen(InputFor(image.get(), 100), source, result, nullptr), 0);
    ASSERT_EQ(result->m_planes, 2);
    // Some grey samples may keep their value, for instance where the blur equals the source, so
    // one changed sample anywhere is enough. Alpha has to match at every pixel.
    bool changed = false;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            changed = changed || TileSample(*result, x, y, 0) != Sample(*image, x, y, 0);
            EXPECT_EQ(TileSample(*result, x, y, 1), Sample(*image, x, y, 1));
        }
    EXPECT_TRUE(changed);
}

TEST(WizardSharpener, TheWorkerGivesWhatTheDirectComputationGives)
{
    ZarvelCacheRef image = MakeImage(300, 200, 3, 2);
    KVWizardSharpener::Input input = InputFor(image.get(), 120);
    // One changed map entry makes sure that the maps reach the worker too and are not left at
    // their defaults.
    input.maps.red[200] = 0.1f;
    std::unique_ptr<ZarvelImageTile> source, expected;
    // The reference is computed first, because the input is moved into the worker afterwards.
    ASSERT_EQ(KVWizardSharpener::Sharpen(input, source, expected, nullptr), 0);

    KVWizardSharpener sharpener;
    ASSERT_EQ(sharpener.Restart(std::move(input)), 0);
    sharpener.Complete();
    ASSERT_TRUE(sharpener.IsDone());
    const ZarvelImageTile* result = sharpener.Result();
    ASSERT_NE(result, nullptr);
    // The rows are compared one by one through bits(y), 300 * 3 * 2 = 1800 bytes each, so padding
    // between rows would not matter.
    for (int y = 0; y < 200; ++y)
        ASSERT_EQ(std::memcmp(result->bits(y), expected->bits(y), 300 * 3 * 2), 0) << "row " << y;
    EXPECT_FALSE(sharpener.HasWorker());
}

// Zero is no error: Restart() returns 0, but there is nothing to compute, so IsDone() stays false
// and there is no result to fetch.
TEST(WizardSharpener, SharpnessZeroStartsNoWorker)
{
    ZarvelCacheRef image = MakeImage(8, 8, 3, 1);
    KVWizardSharpener sharpener;
    ASSERT_EQ(sharpener.Restart(InputFor(image.get(), 0)), 0);
    EXPECT_FALSE(sharpener.HasWorker());
    EXPECT_FALSE(sharpener.IsDone());
    EXPECT_EQ(sharpener.Result(), nullptr);
}

TEST(WizardSharpener, OnlyTheLastOfQuickChangesReachesTheResult)
{
    ZarvelCacheRef image = MakeImage(256, 128, 3, 1);
    KVWizardSharpener sharpener;
    // Each Restart() replaces the run before it, which may still be going. Whatever the timing,
    // the result must be the one for 40 and not a leftover of an earlier value.
    for (int sharpness = 1; sharpness <= 40; ++sharpness)
        ASSERT_EQ(sharpener.Restart(InputFor(image.get(), sharpness)), 0);
    sharpener.Complete();
    ASSERT_TRUE(sharpener.IsDone());
    std::unique_ptr<ZarvelImageTile> source, expected;
    ASSERT_EQ(KVWizardSharpener::Sharpen(InputFor(image.get(), 40), source, expected, nullptr), 0);
    for (int y = 0; y < 128; ++y)
        ASSERT_EQ(std::memcmp(sharpener.Result()->bits(y), expected->bits(y), 256 * 3), 0);
}

TEST(WizardSharpener, TheWorkerHoldsItsImage)
{
    KVWizardSharpener sharpener;
    {
        ZarvelCacheRef image = MakeImage(64, 64, 3, 1);
        ASSERT_EQ(sharpener.Restart(InputFor(image.get(), 50)), 0);
    }  // the caller's reference goes while the worker may still copy
    sharpener.Complete();
    EXPECT_TRUE(sharpener.IsDone());
}

// The run has already finished here, so Cancel() has to throw away a ready result and not only
// stop work under way.
TEST(WizardSharpener, CancelStopsAndClearsTheResult)
{
    ZarvelCacheRef image = MakeImage(64, 64, 3, 1);
    KVWizardSharpener sharpener;
    ASSERT_EQ(sharpener.Restart(InputFor(image.get(), 50)), 0);
    sharpener.Complete();
    ASSERT_TRUE(sharpener.IsDone());
    sharpener.Cancel();
    EXPECT_FALSE(sharpener.IsDone());
    EXPECT_EQ(sharpener.Result(), nullptr);
}

TEST(WizardSharpener, ACancelledRunReports1007)
{
    ZarvelCacheRef image = MakeImage(16, 16, 3, 1);
    KVThread thread;
    // The thread is cancelled before Sharpen() begins and is never started. It serves only as the
    // flag that Sharpen() looks at, so the outcome does not hang on timing.
    thread.Cancel();
    std::unique_ptr<ZarvelImageTile> source, result;
    EXPECT_EQ(KVWizardSharpener::Sharpen(InputFor(image.get(), 50), source, result, &thread), kZarvelCancelled);
}

TEST(WizardSharpener, MissingImageOrKernelFail)
{
    std::unique_ptr<ZarvelImageTile> source, result;
    // The two failures have different codes: without an image it is a bad argument, without an
    // allocated kernel a missing file. The sharpness is set to 10 in both, so that zero sharpness
    // plays no part.
    KVWizardSharpener::Input none;
    none.sharpness = 10;
    none.kernel = Gaussian();
    EXPECT_EQ(KVWizardSharpener::Sharpen(none, source, result, nullptr), kZarvelBadArgument);
    ZarvelCacheRef image = MakeImage(4, 4, 3, 1);
    KVWizardSharpener::Input noKernel;
    noKernel.image = ZarvelCacheRef::Retain(image.get());
    noKernel.sharpness = 10;
    EXPECT_EQ(KVWizardSharpener::Sharpen(noKernel, source, result, nullptr), kZarvelMissingFile);
}

// Start, cancel and join again and again; run under ThreadSanitizer.
TEST(WizardSharpenerThreading, StartCancelJoinTenThousandTimes)
{
    ZarvelCacheRef image = MakeImage(32, 32, 3, 1);
    KVWizardSharpener sharpener;
    for (int i = 0; i < 10000; ++i) {
        // The sharpness runs from 1 to 300 and is never 0, so each round really asks for work.
        ASSERT_EQ(sharpener.Restart(InputFor(image.get(), 1 + i % 300)), 0);
        // One round in three cancels, one waits for the end, and the third does neither, so that
        // the next Restart() meets a worker that may still be running.
        if (i % 3 == 0)
            sharpener.Cancel();
        else if (i % 3 == 1)
            sharpener.Complete();
        // After a round without Cancel() or Complete() the answer depends on timing. Only the rule
        // is checked that a finished sharpener has a result.
        if (sharpener.IsDone()) {
            ASSERT_NE(sharpener.Result(), nullptr);
        }
    }
}

} // namespace
