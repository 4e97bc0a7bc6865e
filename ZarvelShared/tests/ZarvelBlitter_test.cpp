/*
 * Checks the copying and stretching of pixel rectangles, first on raw buffers and then between
 * tiles and caches. Small grey pictures have results worked out by hand, while larger random ones
 * are compared sample by sample with a reference stretch. Rectangles are given as top, left,
 * bottom, right, with bottom and right exclusive. Equal sizes mean a plain copy; different sizes
 * need a valid stretch mode.
 */
#include "ZarvelBlitter.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelStretchKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/ImageFixtures.h"
#include "support/PixelReference.h"

namespace {

using PixelReference::Picture;

template <class Sample>
Picture<Sample> randomPicture(int rows, int columns, int planes, uint32_t seed)
{
    // The limit passed for 16-bit samples is 32768, not the type's 65535; the clamping test
    // supplies 65535 itself.
    const uint32_t largest = sizeof(Sample) == 1 ? 255 : 32768;
    return {rows, columns, planes,
            PixelReference::randomSamples<Sample>(static_cast<size_t>(rows) * columns * planes, seed, largest)};
}

// Rows are packed, so a stride is columns x planes x bytes per sample: 1500 columns of three
// 16-bit planes give 9000 bytes. The plane count passed on is the source's, so both pictures must
// have the same one.
template <class Sample>
int rawBlit(BlitMode mode, Picture<Sample>& dst, Picture<Sample>& src, const VRect& dr, const VRect& sr)
{
    return ZarvelBlitter::blit(mode, reinterpret_cast<unsigned char*>(dst.samples.data()),
                               reinterpret_cast<unsigned char*>(src.samples.data()), dr, sr,
                               dst.columns * dst.planes * static_cast<int>(sizeof(Sample)),
                               src.columns * src.planes * static_cast<int>(sizeof(Sample)), sizeof(Sample), src.planes);
}

// The caller passes rows x columns values, row by row.
Picture<uint8_t> grey(int rows, int columns, std::vector<uint8_t> values) { return {rows, columns, 1, values}; }

TEST(ZarvelBlitter, FourByFourToTwoByTwo)
{
    Picture<uint8_t> src = grey(4, 4, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60});
    Picture<uint8_t> dst = grey(2, 2, std::vector<uint8_t>(4, 0));
    ASSERT_EQ(rawBlit(kBlitBilinear, dst, src, VRect{0, 0, 2, 2}, VRect{0, 0, 4, 4}), 0);
    // The average of each 2 x 2 block: (0 + 4 + 16 + 20) / 4 and so on.
    EXPECT_EQ(dst.samples, (std::vector<uint8_t>{10, 18, 42, 50}));
    ASSERT_EQ(rawBlit(kBlitNearest, dst, src, VRect{0, 0, 2, 2}, VRect{0, 0, 4, 4}), 0);
    // Source pixels (0, 0), (0, 1), (1, 0), (1, 1).
    EXPECT_EQ(dst.samples, (std::vector<uint8_t>{0, 4, 16, 20}));
}

TEST(ZarvelBlitter, NearestReductionSkipsTheLastRow)
{
    Picture<uint8_t> src = grey(6, 1, {0, 1, 2, 3, 4, 5});
    // The fill value 9 does not occur in the source, so a row left unwritten would show.
    Picture<uint8_t> dst = grey(3, 1, std::vector<uint8_t>(3, 9));
    ASSERT_EQ(rawBlit(kBlitNearest, dst, src, VRect{0, 0, 3, 1}, VRect{0, 0, 6, 1}), 0);
    // Rows 0, 1, 3: the walk never steps onto the last source row.
    EXPECT_EQ(dst.samples, (std::vector<uint8_t>{0, 1, 3}));
}

TEST(ZarvelBlitter, OneRowSourceKeepsRowOneOnRowZero)
{
    Picture<uint8_t> src = grey(1, 4, {0, 40, 80, 120});
    Picture<uint8_t> dst = grey(3, 2, std::vector<uint8_t>(6, 0));
    ASSERT_EQ(rawBlit(kBlitBilinear, dst, src, VRect{0, 0, 3, 2}, VRect{0, 0, 1, 4}), 0);
    // Four columns become two: (0 + 40) / 2 = 20 and (80 + 120) / 2 = 100. With only one source
    // row, the vertical fraction mixes that row with itself, so all three output rows agree.
    EXPECT_EQ(dst.samples, (std::vector<uint8_t>{20, 100, 20, 100, 20, 100}));
}

TEST(ZarvelBlitter, ModeMattersOnlyWhenSizesDiffer)
{
    Picture<uint8_t> src = grey(2, 3, {1, 2, 3, 4, 5, 6});
    Picture<uint8_t> dst = grey(3, 4, std::vector<uint8_t>(12, 0));
    // Both rectangles are 2 x 3, so this is a plain copy and the mode 7, refused for a stretch
    // below, does not matter. The target starts at row 1, column 1, which leaves row 0 and column
    // 0 at zero.
    ASSERT_EQ(rawBlit(static_cast<BlitMode>(7), dst, src, VRect{1, 1, 3, 4}, VRect{0, 0, 2, 3}), 0);
    EXPECT_EQ(dst.samples, (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6}));
    // Filled with 7 so that any write by the refused call would show.
    Picture<uint8_t> untouched = grey(3, 4, std::vector<uint8_t>(12, 7));
    EXPECT_EQ(rawBlit(static_cast<BlitMode>(7), untouched, src, VRect{0, 0, 3, 4}, VRect{0, 0, 2, 3}), kZarvelErrPARM);
    EXPECT_EQ(untouched.samples, std::vector<uint8_t>(12, 7));
    // The fixed kind does not stretch: a 1 x 2 source for a 1 x 1 target is refused.
    EXPECT_EQ(ZarvelBlitter::blitRows(ZarvelBlitter::Kind::Fixed, ZarvelRowImage{}, ZarvelRowImage{}, VRect{0, 0, 1, 1},
                                      VRect{0, 0, 1, 2}),
              kZarvelErrPARM);
}

TEST(ZarvelBlitter, BilinearSampleFormula)
{
    // Halfway on both axes the result is the plain average: (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_EQ(ZarvelStretchKernels::bilinearSample<uint8_t>(10, 20, 30, 40, 0.5, 0.5), 25);
    // At fx = fy = 0: (2a + b + c) / 4 rounded down.
    EXPECT_EQ(ZarvelStretchKernels::bilinearSample<uint8_t>(10, 21, 31, 99, 0, 0), (2 * 10 + 21 + 31) / 4);
    // Four equal samples must give the same value at any fractions, here with one that no longer
    // fits a signed 16-bit integer.
    EXPECT_EQ(ZarvelStretchKernels::bilinearSample<uint16_t>(32768, 32768, 32768, 32768, 0.3, 0.8), 32768);
}

TEST(ZarvelBlitter, EnlargementClampsInsteadOfWrapping)
{
    // The first outputs of a x4 enlargement have fx = fy = -0.375.
    Picture<uint8_t> dark = grey(2, 2, {0, 0, 0, 255});
    // The fraction comes from mapping pixel centres: (0 + 0.5) x 2 / 8 - 0.5 = -0.375. The point
    // lies before the first source pixel, so weights leave the range 0 to 1 and a result can fall
    // below 0 or rise above 255.
    Picture<uint8_t> out = grey(8, 8, std::vector<uint8_t>(64, 77));
    ASSERT_EQ(rawBlit(kBlitBilinear, out, dark, VRect{0, 0, 8, 8}, VRect{0, 0, 2, 2}), 0);
    EXPECT_EQ(out.samples[0], 0); // -190 >> 2 read as unsigned would be 196
    Picture<uint8_t> bright = grey(2, 2, {255, 255, 255, 0});
    ASSERT_EQ(rawBlit(kBlitBilinear, out, bright, VRect{0, 0, 8, 8}, VRect{0, 0, 2, 2}), 0);
    EXPECT_EQ(out.samples[0], 255); // 1211 >> 2 = 302 would wrap to 46

    // The same undershoot at 16 bits, with the largest sample in the far corner; the fill value 1
    // shows that the 0 was really written.
    Picture<uint16_t> src16{2, 2, 1, {0, 0, 0, 65535}};
    Picture<uint16_t> out16{8, 8, 1, std::vector<uint16_t>(64, 1)};
    ASSERT_EQ(rawBlit(kBlitBilinear, out16, src16, VRect{0, 0, 8, 8}, VRect{0, 0, 2, 2}), 0);
    EXPECT_EQ(out16.samples[0], 0);
}

// Sizes of the two rectangles, not of the images that hold them.
struct StretchCase {
    int dstRows, dstColumns, srcRows, srcColumns;
};

template <class Sample>
void expectStretchesMatchReference(int planes)
{
    // Reductions and enlargements, whole and uneven ratios, very narrow shapes, and a single pixel
    // as target and as source.
    const StretchCase cases[] = {{50, 60, 100, 120}, {33, 40, 100, 120}, {200, 240, 100, 120}, {7, 3, 64, 5},
                                 {64, 5, 7, 3},      {1, 1, 9, 9},       {9, 9, 1, 1},         {17, 23, 31, 29}};
    for (bool bilinear : {false, true})
        for (const StretchCase& c : cases) {
            // Rectangles set inside bigger images, so offsets matter.
            Picture<Sample> src = randomPicture<Sample>(c.srcRows + 3, c.srcColumns + 5, planes, c.srcRows * 31u + planes);
            Picture<Sample> dst = randomPicture<Sample>(c.dstRows + 2, c.dstColumns + 4, planes, 77u);
            // Starts as a copy of the target's random content, so comparing the whole pictures
            // also catches writes outside the target rectangle.
            Picture<Sample> expected = dst;
            const VRect dr{2, 1, 2 + c.dstRows, 1 + c.dstColumns};
            const VRect sr{3, 4, 3 + c.srcRows, 4 + c.srcColumns};
            PixelReference::stretch(bilinear, expected, src, dr, sr);
            ASSERT_EQ(rawBlit(bilinear ? kBlitBilinear : kBlitNearest, dst, src, dr, sr), 0);
            EXPECT_EQ(dst.samples, expected.samples) << (bilinear ? "bilinear " : "nearest ") << c.srcRows << "x"
                                                     << c.srcColumns << " -> " << c.dstRows << "x" << c.dstColumns
                                                     << " planes " << planes;
        }
}

TEST(ZarvelBlitter, StretchesMatchTheReferenceAt8And16Bits)
{
    for (int planes : {1, 3, 4, 5}) {
        expectStretchesMatchReference<uint8_t>(planes);
        expectStretchesMatchReference<uint16_t>(planes);
    }
}

TEST(ZarvelBlitter, ConcurrentStripsGiveTheBitsOfOneThread)
{
    Picture<uint16_t> src = randomPicture<uint16_t>(1200, 1500, 3, 5);
    for (BlitMode mode : {kBlitNearest, kBlitBilinear}) {
        Picture<uint16_t> many{401, 499, 3, std::vector<uint16_t>(401 * 499 * 3)};
        Picture<uint16_t> one = many;
        const VRect dr{0, 0, 401, 499}, sr{0, 0, 1200, 1500};
        ASSERT_EQ(rawBlit(mode, many, src, dr, sr), 0);
        ZarvelParallel::SetMaxThreads(1);
        const int status = rawBlit(mode, one, src, dr, sr);
        // The limit goes back to 0 before the status is asserted, since a failed ASSERT leaves the
        // test and later tests would keep running on one thread.
        ZarvelParallel::SetMaxThreads(0);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(many.samples, one.samples) << mode;
    }
}

std::unique_ptr<ZarvelImageTile> tileOf(const Picture<uint8_t>& picture)
{
    return ImageFixtures::tileOf(picture.rows, picture.columns, picture.planes, picture.samples);
}

// The caller must give the result back with ZarvelPSImageCache::Release, unlike the tile above,
// which frees itself. The picture's own plane count is not passed on; the pictures used here have
// three planes.
ZarvelPSImageCache* cacheOf(const Picture<uint8_t>& picture)
{
    return ImageFixtures::cacheOf(3, picture.rows, picture.columns, 3, 0, picture.samples);
}

using ImageFixtures::samplesOf;

TEST(ZarvelBlitterPairs, EveryPairGivesTheSamePixels)
{
    const Picture<uint8_t> src = randomPicture<uint8_t>(300, 90, 3, 11);
    // Rows shrink from 300 to 100 and columns from 90 to 40, into a target set off from the edges.
    // The expected picture starts at zero like the blank targets, so the untouched border is
    // compared too.
    const VRect dr{1, 2, 101, 42}, sr{0, 0, 300, 90};
    Picture<uint8_t> expected{110, 50, 3, std::vector<uint8_t>(110 * 50 * 3, 0)};
    PixelReference::stretch(true, expected, src, dr, sr);

    auto srcTile = tileOf(src);
    ZarvelPSImageCache* srcCache = cacheOf(src);
    const Picture<uint8_t> blank{110, 50, 3, std::vector<uint8_t>(110 * 50 * 3, 0)};

    auto tileDst = tileOf(blank);
    ASSERT_EQ(ZarvelBlitter::blit(kBlitBilinear, tileDst.get(), srcTile.get(), dr, sr), 0);
    EXPECT_EQ(samplesOf<uint8_t>(*tileDst), expected.samples);

    auto cacheToTile = tileOf(blank);
    ASSERT_EQ(ZarvelBlitter::blit(kBlitBilinear, cacheToTile.get(), srcCache, dr, sr), 0);
    EXPECT_EQ(samplesOf<uint8_t>(*cacheToTile), expected.samples);

    ZarvelPSImageCache* cacheDst = cacheOf(blank);
    ASSERT_EQ(ZarvelBlitter::blit(kBlitBilinear, cacheDst, srcTile.get(), dr, sr), 0);
    EXPECT_EQ(samplesOf<uint8_t>(*cacheDst), expected.samples);

    // Rectangles outside either image, and destinations of another pixel
    // size, are refused.
    EXPECT_EQ(ZarvelBlitter::blit(kBlitBilinear, cacheDst, srcTile.get(), VRect{0, 0, 111, 50}, sr), kZarvelErrPARM);
    // The source rectangle starts one column left of the image; the call before it asked for 111
    // rows of a target that has 110.
    EXPECT_EQ(ZarvelBlitter::blit(kBlitBilinear, cacheDst, srcTile.get(), dr, VRect{0, -1, 300, 90}), kZarvelErrPARM);
    ZarvelImageTile grey;
    // The scene is larger than dr, so the differing pixel size is left as the reason for the
    // refusal.
    grey.m_rScene = ZarvelScene(1, 1, 0, 0, 200, 200);
    ASSERT_EQ(grey.alloc(1, 1), 0);
    EXPECT_EQ(ZarvelBlitter::blit(kBlitNearest, &grey, srcTile.get(), dr, sr), kZarvelErrPARM);
    ZarvelPSImageCache::Release(cacheDst);
    ZarvelPSImageCache::Release(srcCache);
}

TEST(ZarvelBlitterPairs, CopyWithinOneImage)
{
    // Row y receives row y + 10 of the same image. Going from top to bottom, each row is read
    // before it is overwritten; from the bottom up, rows already replaced would be copied again.
    const Picture<uint8_t> src = randomPicture<uint8_t>(300, 10, 3, 3);
    auto tile = tileOf(src);
    // Overlapping rows copied downwards, as a top-to-bottom copy does.
    ASSERT_EQ(ZarvelBlitter::fixedBlit(tile.get(), tile.get(), VRect{0, 0, 290, 10}, VRect{10, 0, 300, 10}), 0);
    // A row is 10 columns x 3 planes = 30 bytes, compared with the separate source picture.
    for (int y = 0; y < 290; ++y)
        ASSERT_EQ(std::memcmp(tile->bits(y), src.at(y + 10, 0), 30), 0) << y;

    // The same through a tile that shows a cache, blitting from the cache.
    ZarvelPSImageCache* cache = cacheOf(src);
    ZarvelImageTile shown;
    ImageFixtures::showCache(shown, cache);
    ASSERT_EQ(ZarvelBlitter::fixedBlit(&shown, cache, VRect{0, 0, 290, 10}, VRect{10, 0, 300, 10}), 0);
    // The blit wrote to the tile, yet the result is read from the cache: both must refer to the
    // same pixels.
    for (int y = 0; y < 290; ++y)
        ASSERT_EQ(std::memcmp(cache->GetData(y), src.at(y + 10, 0), 30), 0) << y;
    // The tile shows the cache's pixels, so it lets go of them before the cache is released.
    shown.dealloc();
    ZarvelPSImageCache::Release(cache);
}

} // namespace
