/*
 * Runs the pyramid filters on random planes and compares each result with a plain reference filter
 * working on a whole grid. A test fills a TestPlane from a grid, calls the filter with a worker
 * pool on Scratch memory, and compares the plane, read back as a grid, with the reference output.
 * Some filters also change their source, so that plane is checked too. The later tests use small
 * inputs whose results can be worked out by hand, mostly at the edges.
 */
#include "DrvPyramid.h"
#include "support/DravikTestSupport.h"
#include "support/PlaneGrids.h"
#include "support/ReferenceFilters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace dravik;
using namespace dravik_test;
namespace ref = dravik_reference;

namespace {

// A plane on memory of its own, in strips, with spare rows for child levels.
struct TestPlane {
    // The strip pointers in the plane refer to the vector beside it, so the plane is usable only
    // as long as this object lives, and a copy would still point at the original's samples.
    Plane plane;
    std::vector<float> memory;
    explicit TestPlane(uint32_t w, uint32_t h, bool room = true)
    {
        // The order matters: the strip settings follow from the dimensions, and the allocation
        // below reads strip_count, strip_rows and stride, so the strips must have their final
        // height before it.
        SetDimensions(plane, w, h, 1);
        SetImageStripSettings(plane);
        if (room)
            QuadrupleStripHeight(plane);
        // Samples start as NaN, so reading one that was never written, such as a spare row or the
        // padding after a row, tends to spoil the result visibly.
        memory.assign(static_cast<size_t>(plane.strip_count) * plane.strip_rows * plane.stride, NAN);
        for (uint32_t k = 0; k < plane.strip_count; ++k)
            plane.strips[k] = memory.data() + static_cast<size_t>(k) * plane.strip_rows * plane.stride;
        plane.data = plane.strips[0];
    }
    // Copies row by row through Row, since the plane's stride may be larger than the grid's width.
    // Spare rows and padding keep their NaN.
    void Fill(const ref::Grid& g)
    {
        for (uint32_t y = 0; y < g.h; ++y)
            std::memcpy(plane.Row(y), &g.v[size_t{y} * g.w], g.w * sizeof(float));
    }
};

ref::Grid Random(uint32_t w, uint32_t h, uint32_t seed)
{
    // The seed is fixed by the caller, so a failing size fails again with the same samples. The
    // range gives values of both signs.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-3.0f, 0.5f);
    ref::Grid g(w, h);
    for (float& v : g.v)
        v = d(random);
    return g;
}

// Scratch for three workers, so that the bands of every filter are split.
struct Scratch {
    std::vector<float> memory = std::vector<float>(3 << 20);
    // Each worker's share is a third of the buffer, 1048576 floats, whatever count is passed,
    // which fits the default of three. The pool points into this object, so the Scratch must
    // outlive it.
    WorkerPool pool(uint32_t workers = 3) { return {Crew{nullptr, workers, 0}, memory.data(), memory.size() / 3}; }
};

// Odd and even widths and heights are mixed because the last sample of an odd row is filtered
// differently; the 2s and 3s are rows made up almost entirely of edges.
const std::pair<uint32_t, uint32_t> kSizes[] = {{2, 2}, {3, 3}, {2, 5}, {5, 2}, {7, 4}, {16, 17}, {33, 30}, {64, 63}, {101, 77}};

TEST(DrvPyramid, DownsampleMatchesTheReference)
{
    for (const auto& [w, h] : kSizes) {
        const ref::Grid g = Random(w, h, w * 100 + h);
        TestPlane source(w, h);
        // Halving rounds up, so 7 x 4 becomes 4 x 2 and 101 x 77 becomes 51 x 39.
        TestPlane destination((w + 1) / 2, (h + 1) / 2);
        source.Fill(g);
        Scratch scratch;
        Downsample(source.plane, destination.plane, scratch.pool());
        EXPECT_TRUE(Same(ToGrid(destination.plane), ref::Downsample(g))) << w << " x " << h;
    }
}

TEST(DrvPyramid, UpsampleMatchesTheReference)
{
    for (const auto& [w, h] : kSizes) {
        const ref::Grid g = Random(w, h, w * 7 + h);
        // Both 2n and 2n - 1 samples halve to n, so a coarse plane has four possible fine sizes: 7
        // x 4 expands to 14 x 8, 13 x 8, 14 x 7 or 13 x 7.
        for (uint32_t dw : {0u, 1u})
            for (uint32_t dh : {0u, 1u}) {
                if (w < 2 || h < 2)
                    continue;
                TestPlane coarse(w, h);
                TestPlane fine(2 * w - dw, 2 * h - dh);
                coarse.Fill(g);
                Scratch scratch;
                Upsample(coarse.plane, fine.plane, scratch.pool());
                EXPECT_TRUE(Same(ToGrid(fine.plane), ref::Upsample(g, 2 * w - dw, 2 * h - dh))) << w << " x " << h;
            }
    }
}

TEST(DrvPyramid, UpsampleInterpolateMatchesTheReference)
{
    for (const auto& [w, h] : kSizes)
        for (int32_t mode : {0, 1})
            for (uint32_t dw : {0u, 1u}) {
                const ref::Grid lower = Random(w, h, w + h + mode);
                ref::Grid upper = Random(2 * w - dw, 2 * h - dw, 99 + w);
                TestPlane L(w, h);
                TestPlane U(upper.w, upper.h);
                L.Fill(lower);
                U.Fill(upper);
                Scratch scratch;
                UpsampleInterpolate(0.8f, 0.2f, L.plane, U.plane, scratch.pool(), mode);
                // The reference merges into its upper grid in place, so U has to be filled from
                // that grid before this call.
                ref::UpsampleInterpolate(0.8f, 0.2f, lower, upper, mode);
                EXPECT_TRUE(Same(ToGrid(U.plane), upper)) << w << " x " << h << " mode " << mode;
            }
}

TEST(DrvPyramid, ExtremumPadDownsampleMatchesTheReference)
{
    for (const auto& [w, h] : kSizes)
        for (int32_t mode : {0, 1}) {
            ref::Grid g = Random(w, h, 5 * w + h);
            TestPlane source(w, h);
            TestPlane destination((w + 1) / 2, (h + 1) / 2);
            source.Fill(g);
            Scratch scratch;
            ExtremumPadDownsample(source.plane, destination.plane, scratch.pool(), mode);
            // The filter leaves the 3 x 3 extremum in the source plane and decimates that, so the
            // reference changes g first and both planes are compared with it.
            ref::Extremum3x3(g, mode);
            EXPECT_TRUE(Same(ToGrid(source.plane), g)) << w << " x " << h;
            EXPECT_TRUE(Same(ToGrid(destination.plane), ref::Downsample(g))) << w << " x " << h;
        }
}

TEST(DrvPyramid, Downsample2xIsTwoDownsamplesOfTheClippedPlane)
{
    drv_handle_t state = nullptr;
    ASSERT_EQ(InitialiseState(&state, dravik_test::Setup(200, 200), 4), DRV_SUCCESS);
    for (const auto& [w, h] : {std::pair{9u, 9u}, {10u, 11u}, {12u, 13u}, {17u, 14u}, {200u, 199u}, {131u, 64u}}) {
        // The same buffers are framed anew for each size, which must fit the 200 x 200 the state
        // was set up for.
        ReinterpretDRCBuffersDimensions(*state, w, h);
        ref::Grid g = Random(w, h, w * h);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(state->gain.Row(y), &g.at(0, y), w * sizeof(float));
        Downsample2x(state->gain, state->quarter_a, -0.4f, WorkersOf(*state));
        // The expected clip is min(v - q, 0) with q = -0.4: -1 becomes -0.6, while 0.2 would
        // become 0.6 and is cut to 0. Downsample2x writes this back into the gain plane, so it is
        // compared as well.
        for (float& v : g.v)
            v = v - -0.4f < 0.0f ? v - -0.4f : 0.0f;
        EXPECT_TRUE(Same(ToGrid(state->gain), g));
        EXPECT_TRUE(Same(ToGrid(state->quarter_a), ref::Downsample(ref::Downsample(g)))) << w << " x " << h;
    }
    // A constant plane becomes the constant min(c - q, 0).
    ReinterpretDRCBuffersDimensions(*state, 37, 29);
    // With q = 0.25, -1 gives -1.25 and 0.5 gives 0, so both sides of the clip are covered.
    for (float c : {-1.0f, 0.5f}) {
        for (uint32_t y = 0; y < 29; ++y)
            std::fill(state->gain.Row(y), state->gain.Row(y) + 37, c);
        Downsample2x(state->gain, state->quarter_a, 0.25f, WorkersOf(*state));
        for (uint32_t y = 0; y < state->quarter_a.height; ++y)
            for (uint32_t x = 0; x < state->quarter_a.width; ++x)
                ASSERT_FLOAT_EQ(state->quarter_a.Row(y)[x], std::min(c - 0.25f, 0.0f));
    }
    CloseState(state);
}

TEST(DrvPyramid, RowKernelEdges)
{
    const float two[2] = {3.0f, 6.0f};
    float d[2];
    Gaussian3x3HhalfPad(two, d, 2, kEdgeScale);
    // A row of two has no full kernel: the only output is 2/3 x 3 + 1/3 x 6 = 4.
    EXPECT_FLOAT_EQ(d[0], 2.0f / 3.0f * 3.0f + 1.0f / 3.0f * 6.0f);
    const float three[3] = {3.0f, 6.0f, 9.0f};
    Gaussian3x3HhalfPad(three, d, 3, kEdgeScale);
    // The last output of an odd row leans on the final sample: 0.75 x 9 + 0.25 x 6 = 8.25.
    EXPECT_FLOAT_EQ(d[1], 0.75f * 9.0f + 0.25f * 6.0f);

    float row[4] = {3, 1, 2, 5};
    ExtremumH(row, 4, kMinimum);
    // The row is changed in place but each output uses the original neighbours. The last is min(2,
    // 5) = 2; had it read the already lowered third sample it would be 1.
    EXPECT_EQ(std::vector<float>(row, row + 4), (std::vector<float>{1, 1, 1, 2}));
    float unchanged[3] = {3, 1, 2};
    // A mode that is neither minimum nor maximum leaves the row as it is.
    ExtremumH(unchanged, 3, 7);
    EXPECT_EQ(std::vector<float>(unchanged, unchanged + 3), (std::vector<float>{3, 1, 2}));
}

TEST(DrvPyramid, PlaneEdges)
{
    // Two rows decimate to (2/3) s0 + (1/3) s1; three rows give a second row 0.25 s1 + 0.75 s2.
    ref::Grid g(2, 3);
    g.v = {1, 1, 4, 4, 10, 10};
    TestPlane source(2, 3);
    TestPlane destination(1, 2);
    source.Fill(g);
    Scratch small;
    Downsample(source.plane, destination.plane, small.pool());
    // The rows hold 1, 4 and 10, so the second output row is 0.25 x 4 + 0.75 x 10 = 8.5.
    EXPECT_FLOAT_EQ(destination.plane.Row(1)[0], 0.25f * 4 + 0.75f * 10);

    // A constant plane stays constant under every filter.
    for (float c : {-2.5f, 0.0f, 0.75f}) {
        ref::Grid k(13, 11, c);
        TestPlane a(13, 11);
        TestPlane b(7, 6);
        TestPlane e(13, 11);
        a.Fill(k);
        Scratch scratch;
        Downsample(a.plane, b.plane, scratch.pool());
        Upsample(b.plane, e.plane, scratch.pool());
        for (uint32_t y = 0; y < 11; ++y)
            for (uint32_t x = 0; x < 13; ++x)
                ASSERT_FLOAT_EQ(e.plane.Row(y)[x], c);
        a.Fill(k);
        ExtremumPadDownsample(a.plane, b.plane, scratch.pool(), kMaximum);
        EXPECT_FLOAT_EQ(b.plane.Row(5)[6], c);
    }

    // Running the extremum twice widens it to 5 x 5.
    ref::Grid spike(9, 9, 0.0f);
    spike.at(4, 4) = 1.0f;
    TestPlane s(9, 9);
    TestPlane d2(5, 5);
    s.Fill(spike);
    Scratch scratch;
    // The first pass spreads the spike from (4, 4) over 3 to 5 in both directions, so (2, 2) is
    // still 0. The second reaches 2 to 6, which includes (2, 2) but not (1, 1).
    ExtremumPadDownsample(s.plane, d2.plane, scratch.pool(), kMaximum);
    EXPECT_EQ(s.plane.Row(2)[2], 0.0f);
    ExtremumPadDownsample(s.plane, d2.plane, scratch.pool(), kMaximum);
    EXPECT_EQ(s.plane.Row(2)[2], 1.0f);
    EXPECT_EQ(s.plane.Row(1)[1], 0.0f);

    ref::Grid low(3, 2, -3e9f);
    TestPlane lp(3, 2);
    lp.Fill(low);
    // The maximum never comes out below -2147483648, even when every sample is lower, whereas the
    // minimum of the same plane is the sample itself.
    EXPECT_EQ(FindMaximum(lp.plane), -2147483648.0f);
    EXPECT_EQ(FindMinimum(lp.plane), -3e9f);
}

TEST(DrvPyramid, ExpansionMergeEdges)
{
    // 2 x 2 into 4 x 4 with a = 1, b = 0: the pure expansion; one-row lower
    // levels merge their first sample everywhere.
    ref::Grid lower(2, 2);
    lower.v = {1, 2, 3, 4};
    TestPlane L(2, 2);
    TestPlane U(4, 4);
    L.Fill(lower);
    // The upper plane holds 100 so that any share of it leaking through the zero weight would be
    // obvious.
    U.Fill(ref::Grid(4, 4, 100.0f));
    Scratch scratch;
    UpsampleInterpolate(1.0f, 0.0f, L.plane, U.plane, scratch.pool(), 0);
    // The last fine row lies beyond the last coarse row and is expanded from {3, 4} alone, with no
    // part of the row above.
    const std::vector<float> E1 = ref::HExpand({3, 4});
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_FLOAT_EQ(U.plane.Row(3)[x], E1[x]);

    ref::Grid one_row(5, 1);
    one_row.v = {-1, 9, 9, 9, 9};
    TestPlane R(5, 1);
    TestPlane V(9, 2);
    R.Fill(one_row);
    V.Fill(ref::Grid(9, 2, 2.0f));
    UpsampleInterpolate(0.5f, 0.5f, R.plane, V.plane, scratch.pool(), 0);
    // 0.5 x -1 + 0.5 x 2 = 0.5. Had the last column used one of the 9s, the result would be 5.5.
    EXPECT_FLOAT_EQ(V.plane.Row(1)[8], 0.5f);

    // Black-point merge with a = 0: u >= 0 keeps u, very negative u moves to about 0.9526 X.
    TestPlane R2(1, 1, false);
    TestPlane V2(2, 1, false);
    R2.plane.Row(0)[0] = 1.0f;
    V2.plane.Row(0)[0] = 0.5f;
    V2.plane.Row(0)[1] = -20.0f;
    UpsampleInterpolate(0.0f, 1.0f, R2.plane, V2.plane, scratch.pool(), 1);
    EXPECT_NEAR(V2.plane.Row(0)[0], 0.5f, 1e-6f);
    // With X = 1 and u = -20 this is 0.9526 - 0.948, about 0.005: a deep black is pulled almost
    // all the way to the lower level.
    EXPECT_NEAR(V2.plane.Row(0)[1], 0.9526f * 1.0f + 0.0474f * -20.0f, 2e-3f);
}

} // namespace
