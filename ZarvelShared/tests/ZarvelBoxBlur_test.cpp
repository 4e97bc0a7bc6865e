/*
 * Checks the in-place box blur, and the one-line kernel beside it, against a brute-force reference
 * worked out from the definition. A random image is made from a fixed seed, the expected samples
 * are computed from it first, and the blur then overwrites the same block through row pointers.
 * Further tests use small images whose results can be worked by hand, compare an unlimited run
 * with a single-threaded one, and check that refused input leaves the samples as they were.
 */
#include "ZarvelBoxBlur.h"
#include "ZarvelBoxBlurKernels.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageUtils.h"
#include "ZarvelParallel.h"

#include <gtest/gtest.h>

#include "support/PixelReference.h"

namespace {

// An interleaved image in one block, seen through its row pointers.
template <class Sample>
struct Image {
    // The order of these members matters, as images are built by brace initialisation.
    int rows, columns, planes;
    std::vector<Sample> samples;

    // The row pointers lead into samples, so a blur of the view changes this image. The view must
    // not outlive the image or a resize of its samples.
    ZarvelRowImage view(bool transparency = false)
    {
        ZarvelRowImage image;
        image.columns = columns;
        image.planes = planes;
        image.planeBytes = sizeof(Sample);
        image.hasTransparency = transparency;
        // Row y starts y * columns * planes samples in: with 83 columns of 3 planes, row 2 starts
        // at sample 498.
        for (int y = 0; y < rows; ++y)
            image.rows.push_back(
                reinterpret_cast<unsigned char*>(samples.data() + static_cast<size_t>(y) * columns * planes));
        return image;
    }
};

// The same seed gives the same samples, so a mismatch can be reproduced.
template <class Sample>
Image<Sample> randomImage(int rows, int columns, int planes, uint32_t seed, uint32_t largest)
{
    return {rows, columns, planes,
            PixelReference::randomSamples<Sample>(static_cast<size_t>(rows) * columns * planes, seed, largest)};
}

// Both ends belong to the window, so radius r covers 2r + 1 pixels each way: square(2) is 5 x 5
// and square(0) is the pixel alone.
Rect square(int r)
{
    return Rect{static_cast<int16_t>(-r), static_cast<int16_t>(-r), static_cast<int16_t>(r), static_cast<int16_t>(r)};
}

// The comparison covers all planes. With transparency the reference blurs one plane fewer, so a
// blur that touched the last plane would show up as a difference.
template <class Sample>
void expectMatchesReference(int rows, int columns, int planes, bool transparency, Rect window, uint32_t largest)
{
    Image<Sample> image = randomImage<Sample>(rows, columns, planes, 1234u + rows * 7u + columns, largest);
    // Must come before the run, which overwrites image.samples.
    const std::vector<Sample> expected =
        PixelReference::boxBlur(image.samples, rows, columns, planes, transparency ? planes - 1 : planes,
                                window.left, window.top, window.right, window.bottom);
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next case.
    ASSERT_EQ(ZarvelBoxBlur::run(image.view(transparency), window), 0);
    EXPECT_EQ(image.samples, expected) << rows << " x " << columns << " x " << planes << " window " << window.left
                                       << ".." << window.right << ", " << window.top << ".." << window.bottom;
}

TEST(ZarvelBoxBlur, MatchesBruteForceAt8And16Bits)
{
    // These radii give windows from 1 to 63 pixels wide. The widest is larger than the 41 x 37
    // image below, so there it reaches past both edges at once.
    for (int r : {0, 1, 2, 5, 24, 31}) {
        expectMatchesReference<uint8_t>(70, 83, 3, false, square(r), 255);
        expectMatchesReference<uint16_t>(70, 83, 3, false, square(r), 32768);
        expectMatchesReference<uint16_t>(41, 37, 1, false, square(r), 65535);
    }
}

TEST(ZarvelBoxBlur, UnevenWindowsAndWindowsLargerThanTheImage)
{
    // Rect lists top, left, bottom, right. This window takes rows -3 to 1 and columns 0 to 7
    // around the pixel, 5 x 8 = 40 samples.
    expectMatchesReference<uint8_t>(20, 30, 3, false, Rect{-3, 0, 1, 7}, 255);
    expectMatchesReference<uint16_t>(20, 30, 4, false, Rect{0, -5, 9, 0}, 32768);
    // A radius equal to the image's side, as the clarity effect asks for.
    expectMatchesReference<uint8_t>(12, 9, 3, false, square(12), 255);
    // The window of 161 is far taller than the 5 rows but still fits within the 300 columns.
    expectMatchesReference<uint16_t>(5, 300, 3, false, square(80), 32768);
    // A window of more than 32,768 rows of 16-bit samples needs 64-bit sums.
    expectMatchesReference<uint16_t>(3, 4, 1, false, Rect{-16400, 0, 16400, 0}, 65535);
    // The full 16-bit range spans 65,536 rows and columns, so the window counts 2^32 samples, one
    // more than an unsigned 32-bit integer can hold.
    expectMatchesReference<uint8_t>(3, 4, 1, false, Rect{-32768, -32768, 32767, 32767}, 255);
}

TEST(ZarvelBoxBlur, KeepsTheTransparencyChannel)
{
    expectMatchesReference<uint8_t>(33, 45, 4, true, square(5), 255);
    // Two planes with transparency leave a single plane to blur.
    expectMatchesReference<uint16_t>(33, 45, 2, true, square(3), 32768);
}

TEST(ZarvelBoxBlur, ConcurrentStripsGiveTheBitsOfOneThread)
{
    Image<uint16_t> many = randomImage<uint16_t>(700, 2500, 3, 99, 32768);
    // Copied before the first run, so both runs start from the same samples.
    Image<uint16_t> one = many;
    ASSERT_EQ(ZarvelBoxBlur::run(many.view(), square(25)), 0);
    ZarvelParallel::SetMaxThreads(1);
    const int status = ZarvelBoxBlur::run(one.view(), square(25));
    // The thread limit outlasts this test, so it is reset before the status is asserted: a failed
    // ASSERT returns at once and would skip the reset.
    ZarvelParallel::SetMaxThreads(0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(many.samples, one.samples);
}

TEST(ZarvelBoxBlur, BrightPixelBecomesA3x3Block)
{
    Image<uint8_t> image{7, 7, 1, std::vector<uint8_t>(49, 0)};
    // Row 3, column 3 is the centre. Its 90 is shared among the 9 pixels of each window that holds
    // it, which gives 10.
    image.samples[3 * 7 + 3] = 90;
    ASSERT_EQ(ZarvelBoxBlur::run(image.view(), square(1)), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.samples[y * 7 + x], (std::abs(y - 3) <= 1 && std::abs(x - 3) <= 1) ? 10 : 0) << y << "," << x;
}

TEST(ZarvelBoxBlur, ConstantImageStaysAndEdgesRepeat)
{
    Image<uint16_t> constant{9, 11, 3, std::vector<uint16_t>(9 * 11 * 3, 12345)};
    ASSERT_EQ(ZarvelBoxBlur::run(constant.view(), square(4)), 0);
    for (uint16_t v : constant.samples)
        ASSERT_EQ(v, 12345);
    // A ramp 0, 3, 6: the first pixel averages 0, 0, 3 (edge repeated, not
    // zero padded) and the last 3, 6, 6.
    Image<uint8_t> ramp{1, 3, 1, {0, 3, 6}};
    ASSERT_EQ(ZarvelBoxBlur::run(ramp.view(), Rect{0, -1, 0, 1}), 0);
    EXPECT_EQ(ramp.samples, (std::vector<uint8_t>{1, 3, 5}));
}

TEST(ZarvelBoxBlur, RowsAndColumnsPast32768)
{
    // Counts are full integers: a line of 40,000 pixels blurs like any other.
    expectMatchesReference<uint8_t>(2, 40000, 1, false, square(2), 255);
    // The same check down the columns, with more rows than a signed 16-bit count can hold.
    expectMatchesReference<uint16_t>(33000, 2, 1, false, square(3), 32768);
}

TEST(ZarvelBoxBlur, RefusesWhatItCannotBlur)
{
    Image<uint16_t> image = randomImage<uint16_t>(4, 4, 1, 5, 100);
    const std::vector<uint16_t> before = image.samples;
    ZarvelRowImage floats = image.view();
    // Four-byte samples are refused. Two columns of 4 bytes fill the same 8 bytes as four columns
    // of 2, so the view still describes memory the image owns.
    floats.planeBytes = 4;
    floats.columns = 2;
    EXPECT_EQ(ZarvelBoxBlur::run(floats, square(1)), kZarvelErrPARM);
    // Rows 1 to 2 leave out row 0, the pixel itself, and such a window is refused.
    EXPECT_EQ(ZarvelBoxBlur::run(image.view(), Rect{1, 0, 2, 0}), kZarvelErrPARM);
    ZarvelRowImage missing = image.view();
    missing.rows[2] = nullptr;
    EXPECT_EQ(ZarvelBoxBlur::run(missing, square(1)), kZarvelMissingObject);
    // The three refused calls share this buffer, so one comparison shows that none of them wrote
    // to it.
    EXPECT_EQ(image.samples, before);
}

// A window from lo to hi, both included, over a line of n samples.
struct LineCase {
    int lo, hi, n;
};

TEST(ZarvelBoxBlurKernels, LineMatchesDefinition)
{
    // Windows inside the line, reaching its width exactly, and past it.
    const LineCase cases[] = {{-1, 1, 10}, {0, 0, 5}, {-2, 2, 5}, {-4, 4, 5}, {-3, 5, 5}, {-10, 10, 3},
                              {0, 4, 5},   {-4, 0, 5}, {-1, 1, 1}, {-7, 2, 64}};
    for (const LineCase& c : cases) {
        for (uint32_t largest : {255u, 65535u}) {
            const std::vector<uint16_t> src = PixelReference::randomSamples<uint16_t>(c.n * 2, c.n + largest, largest);
            // Exactly n samples at stride 2, so a read past the line would
            // leave the buffer.
            std::vector<uint16_t> line(src.begin(), src.begin() + (c.n - 1) * 2 + 1);
            std::vector<uint16_t> out(static_cast<size_t>(c.n), 0);
            // Reads at stride 2 and writes at stride 1, so a mix-up of the two strides would
            // change the result.
            ZarvelImageUtils::BoxBlurX<uint16_t>(c.lo, c.hi, c.n, 2, 1, line.data(), out.data());
            for (int i = 0; i < c.n; ++i) {
                uint64_t sum = 0;
                // Clamping the index repeats the edge samples: with n = 1 and the window -1..1 the
                // single sample is summed three times and divided by 3.
                for (int k = c.lo; k <= c.hi; ++k)
                    sum += line[static_cast<size_t>(std::clamp(i + k, 0, c.n - 1)) * 2];
                EXPECT_EQ(out[i], PixelReference::average(sum, c.hi - c.lo + 1))
                    << "window " << c.lo << ".." << c.hi << " n " << c.n << " at " << i;
            }
        }
    }
}

} // namespace
