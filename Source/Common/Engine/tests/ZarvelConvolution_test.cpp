/*
 * Checks the convolution of image tiles against a slow, direct calculation and against small cases
 * worked out by hand. Helpers build tiles and kernels and read or write single samples at one or
 * two bytes each, so the same test body serves both depths. A test lends the convolution raw
 * pointers to a kernel, a source and a destination, runs it, and compares the destination sample
 * by sample. The kernel and tiles stay owned by the test and must outlive the call. A return of 0
 * means success and 1005 a refused argument.
 */
#include "ZarvelConvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "ScopedTestHome.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"

namespace {

// Rows come first here, but the scene takes width before height, hence the swapped order below.
// Samples are not set, so callers fill or zero the tile before reading it.
std::unique_ptr<ZarvelImageTile> Tile(int rows, int columns, int planeBytes, int planes = 3)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
    // A fatal ASSERT needs a function returning void, so a failed allocation is only recorded here
    // and the tile is still returned.
    EXPECT_EQ(tile->alloc(planeBytes, planes), 0);
    return tile;
}

int Sample(const ZarvelImageTile& t, int row, int column, int channel)
{
    const unsigned char* r = t.bits(row);
    // The index counts samples, not bytes: column 2, channel 1 of a 3-plane tile is sample 7,
    // which the 16-bit cast turns into byte offset 14.
    const int index = column * t.m_planes + channel;
    return t.m_planeBytes == 2 ? reinterpret_cast<const uint16_t*>(r)[index] : r[index];
}

void SetSample(ZarvelImageTile& t, int row, int column, int channel, int value)
{
    unsigned char* r = t.bits(row);
    const int index = column * t.m_planes + channel;
    if (t.m_planeBytes == 2)
        reinterpret_cast<uint16_t*>(r)[index] = static_cast<uint16_t>(value);
    else
        r[index] = static_cast<unsigned char>(value);
}

void FillRandom(ZarvelImageTile& t, int maximum, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, so a failing pixel can be
    // reproduced. Adding 1 to the maximum below makes the maximum itself a possible sample.
    std::mt19937 random(seed);
    for (int y = 0; y < t.rows(); ++y)
        for (int x = 0; x < t.columns(); ++x)
            for (int c = 0; c < t.m_planes; ++c)
                SetSample(t, y, x, c, static_cast<int>(random() % static_cast<unsigned>(maximum + 1)));
}

// Values are listed row by row, while element() takes the column first: with n = 3 the sixth
// value, i = 5, goes to column 2, row 1.
ZarvelKernel Kernel(int n, std::initializer_list<float> values)
{
    ZarvelKernel k;
    k.m_size = n;
    EXPECT_EQ(k.alloc(), 0);
    int i = 0;
    for (float v : values) {
        k.element(i % n, i / n, v);
        ++i;
    }
    return k;
}

// The plain definition: mirror without repeating the edge at the top and
// left, with it at the bottom and right, held inside the tile.
int Reference(const ZarvelImageTile& s, const ZarvelKernel& k, int y, int x, int c, float top)
{
    auto reflect = [](int i, int n) {
        if (i < 0)
            i = -i;
        else if (i >= n)
            i = 2 * n - 1 - i;
        // One reflection is not enough for tiny tiles: with n = 1, index -1 becomes 1 and is held
        // to 0. With n = 5, -1 gives 1 and 5 gives 4 without needing this step.
        return std::min(std::max(i, 0), n - 1);
    };
    float sum = 0.f;
    // The kernel is centred by h and not flipped: element (0, 0) weighs the pixel h rows up and h
    // columns left.
    const int h = k.m_size / 2;
    for (int ky = 0; ky < k.m_size; ++ky)
        for (int kx = 0; kx < k.m_size; ++kx)
            sum += static_cast<float>(Sample(s, reflect(y - h + ky, s.rows()), reflect(x - h + kx, s.columns()), c)) *
                   k.element(kx, ky);
    // Clamping at 0 first lets the cast, which cuts toward zero, round to nearest once 0.5 is
    // added. Rounding before clamping at the top would give the same limit, but the order here is
    // the one the results are held to.
    return static_cast<int>(std::min(std::max(sum, 0.f), top) + 0.5f);
}

// A new fixture is built for each test, so home exists before the test body starts and until it
// ends.
class Convolution : public ::testing::Test {
protected:
    ScopedTestHome home;
};

TEST_F(Convolution, IdentityKernelCopiesEveryPixel)
{
    for (int depth : {1, 2}) {
        auto source = Tile(37, 41, depth), destination = Tile(37, 41, depth);
        FillRandom(*source, depth == 2 ? 32768 : 255, 3);
        // The single 1 is the fifth value, which lands on the centre element (1, 1).
        ZarvelKernel identity = Kernel(3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
        ZarvelConvolution convolution;
        convolution.m_kernel = &identity;
        convolution.m_source = source.get();
        convolution.m_destination = destination.get();
        ASSERT_EQ(convolution.convolve(), 0);
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 41; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(Sample(*destination, y, x, c), Sample(*source, y, x, c)) << y << "," << x;
    }
}

TEST_F(Convolution, EdgesAreMirroredAsDefined)
{
    // Top row 90, the rest 0, bottom row 30: a vertical box of thirds.
    auto source = Tile(5, 4, 1), destination = Tile(5, 4, 1);
    source->zero();
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c) {
            SetSample(*source, 0, x, c, 90);
            SetSample(*source, 4, x, c, 30);
        }
    const float third = 1.f / 3.f;
    // Only the middle column has weight, so each result mixes three rows of one column. Repeating
    // row 0 would give (90 + 90 + 0) / 3 = 60 at the top, and not repeating row 4 would give 10 at
    // the bottom.
    ZarvelKernel box = Kernel(3, {0, third, 0, 0, third, 0, 0, third, 0});
    ZarvelConvolution convolution;
    convolution.m_kernel = &box;
    convolution.m_source = source.get();
    convolution.m_destination = destination.get();
    ASSERT_EQ(convolution.convolve(), 0);
    EXPECT_EQ(Sample(*destination, 0, 0, 0), 30);  // rows 1, 0, 1: row 0 not repeated
    EXPECT_EQ(Sample(*destination, 4, 0, 0), 20);  // rows 3, 4, 4: the last row repeated
}

TEST_F(Convolution, MatchesThePlainDefinitionAtBothDepths)
{
    const float g[] = {1 / 16.f, 2 / 16.f, 1 / 16.f, 2 / 16.f, 4 / 16.f, 2 / 16.f, 1 / 16.f, 2 / 16.f, 1 / 16.f};
    ZarvelKernel gauss = Kernel(3, {g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]});
    // The weights add up to 1, but the negative ones push random input below 0 and above white, so
    // both clamps come into play.
    ZarvelKernel sharpen = Kernel(3, {0, -1, 0, -1, 5, -1, 0, -1, 0});
    for (ZarvelKernel* kernel : {&gauss, &sharpen})
        for (int depth : {1, 2})
            for (auto [rows, columns] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{2, 2}, std::pair{300, 17}}) {
                // Four planes are allocated and filled, but only the first three are compared.
                auto source = Tile(rows, columns, depth, 4), destination = Tile(rows, columns, depth, 4);
                FillRandom(*source, depth == 2 ? 32768 : 255, static_cast<unsigned>(rows * 31 + columns));
                ZarvelConvolution convolution;
                convolution.m_kernel = kernel;
                convolution.m_source = source.get();
                convolution.m_destination = destination.get();
                convolution.m_maxValue = depth == 2 ? 32768 : 0;
                ASSERT_EQ(convolution.convolve(), 0);
                const float top = depth == 2 ? 32768.f : 255.f;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < columns; ++x)
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(Sample(*destination, y, x, c), Reference(*source, *kernel, y, x, c, top))
                                << rows << "x" << columns << " depth " << depth << " at " << y << "," << x;
            }
}

TEST_F(Convolution, ResultsAreClampedThenRounded)
{
    auto source = Tile(3, 3, 1), destination = Tile(3, 3, 1);
    source->zero();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            SetSample(*source, y, x, 0, 200);
            SetSample(*source, y, x, 1, 100);
            SetSample(*source, y, x, 2, 10);
        }
    // 1.278 x 200 = 255.6 clamps to 255; -1 x 100 is 0; 0.5 * 10 + 0.5 = 5.
    ZarvelKernel k = Kernel(1, {1.278f});
    ZarvelConvolution convolution;
    convolution.m_kernel = &k;
    convolution.m_source = source.get();
    convolution.m_destination = destination.get();
    ASSERT_EQ(convolution.convolve(), 0);
    EXPECT_EQ(Sample(*destination, 1, 1, 0), 255);
    ZarvelKernel negative = Kernel(1, {-1.f});
    // The same object runs again with only the kernel replaced; the second run overwrites the
    // first result, and -100 in channel 1 becomes 0.
    convolution.m_kernel = &negative;
    ASSERT_EQ(convolution.convolve(), 0);
    EXPECT_EQ(Sample(*destination, 1, 1, 1), 0);

    // 16-bit sharpening clamps at the host's white.
    auto wide = Tile(2, 2, 2), wideOut = Tile(2, 2, 2);
    wide->zero();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            SetSample(*wide, y, x, 0, 32000);
    ZarvelKernel gain = Kernel(1, {2.f});
    convolution.m_kernel = &gain;
    convolution.m_source = wide.get();
    convolution.m_destination = wideOut.get();
    // 2 x 32000 = 64000 still fits in 16 bits, so it is this limit and not the sample type that
    // brings the result to 32768.
    convolution.m_maxValue = 32768;
    ASSERT_EQ(convolution.convolve(), 0);
    EXPECT_EQ(Sample(*wideOut, 0, 0, 0), 32768);
}

TEST_F(Convolution, RefusesBadArguments)
{
    auto tile = Tile(4, 4, 1), small = Tile(2, 2, 1), wide = Tile(4, 4, 2);
    ZarvelKernel k = Kernel(3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    ZarvelConvolution convolution;
    convolution.m_kernel = &k;
    convolution.m_source = tile.get();
    convolution.m_destination = tile.get();
    EXPECT_EQ(convolution.convolve(), 1005);  // in place
    convolution.m_destination = small.get();
    EXPECT_EQ(convolution.convolve(), 1005);  // too small
    convolution.m_destination = wide.get();
    EXPECT_EQ(convolution.convolve(), 1005);  // other depth
    convolution.m_kernel = nullptr;
    EXPECT_EQ(convolution.convolve(), 1005);
}

TEST_F(Convolution, BetweenRectangles)
{
    auto source = Tile(20, 20, 1), destination = Tile(10, 10, 1);
    FillRandom(*source, 255, 9);
    // Tenths are inexact in binary and sums ending in .5 can occur, so adding in another order
    // than Reference could move a result by one.
    ZarvelKernel k = Kernel(3, {0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f});
    ZarvelConvolution convolution;
    convolution.m_kernel = &k;
    convolution.m_source = source.get();
    convolution.m_destination = destination.get();
    // Column 5, row 6 of the source goes to column 2, row 1, 4 wide and 3 high. Neighbours come
    // from the whole source tile: the first pixel also reads row 5 and column 4, outside the
    // rectangle.
    ASSERT_EQ(convolution.convolveScene(ZarvelScene(1, 1, 5, 6, 4, 3), ZarvelScene(1, 1, 2, 1, 4, 3)), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Sample(*destination, 1 + y, 2 + x, 1), Reference(*source, k, 6 + y, 5 + x, 1, 255.f));
    // Heights 3 and 4 differ, so the pair is refused.
    EXPECT_EQ(convolution.convolveScene(ZarvelScene(1, 1, 5, 6, 4, 3), ZarvelScene(1, 1, 2, 1, 4, 4)), 1005);
    // Columns 18 to 21 run past a source 20 columns wide.
    EXPECT_EQ(convolution.convolveScene(ZarvelScene(1, 1, 18, 6, 4, 3), ZarvelScene(1, 1, 2, 1, 4, 3)), 1005);
}

TEST_F(Convolution, NewKernelIsZeroed)
{
    // The caller owns the returned kernel, so it goes straight into a unique_ptr.
    std::unique_ptr<ZarvelKernel> k(ZarvelConvolution::newKernel(5));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_size, 5);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(k->element(i % 5, i / 5), 0.f);
    EXPECT_EQ(ZarvelConvolution::newKernel(-2), nullptr);
}

} // namespace
