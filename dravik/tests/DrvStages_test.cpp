/*
 * Runs Stage 1 and Stage 2 on made-up luminance and compares planes and levels with reference
 * versions, mostly bit for bit. Stage 1 turns the linear luminance in the lum plane into its
 * logarithm and leaves scores in the gain plane, along with a level taken from their histogram.
 * Stage 2 reads both planes and that level and overwrites the scores with gains, so scores have to
 * be compared before it runs. Other tests check that the step-by-step arrangement, the strip
 * height and the number of workers change nothing, and work through single cases of the formulas.
 */
#include "DrvStage1.h"
#include "DrvStage2.h"
#include "support/DravikTestSupport.h"
#include "support/PlaneGrids.h"
#include "support/ReferenceFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace dravik;
using namespace dravik_test;
namespace ref = dravik_reference;

namespace {

void FromGrid(const ref::Grid& g, Plane& p)
{
    // The plane must already be framed to at least the grid's size; rows are copied one at a time
    // because its stride may differ from the width.
    for (uint32_t y = 0; y < g.h; ++y)
        std::memcpy(p.Row(y), g.v.data() + size_t{y} * g.w, g.w * sizeof(float));
}

ref::Params ReferenceParams(const ParamTable& t)
{
    // The values are matched to the fields of ref::Params by position alone, so this order must
    // follow that struct. The table is read at the time of the call, so changes to it have to come
    // first.
    return {t.mean_scale.value,      t.variance_scale.value,  t.global_share.value,
            t.filtered_share.value,  t.stage2_weight_a.value, t.stage2_weight_b.value,
            t.stage2_weight_c.value, t.stage2_mode,           t.snr.value,
            t.integer_b.value,       t.integer_c.value};
}

// An instance framed for a w x h image with a linear luminance plane.
struct Stages {
    State* state = nullptr;
    Stages(uint32_t w, uint32_t h, const ref::Grid& linear, uint32_t workers = 8)
    {
        // The instance is set up for three columns and five rows more than the image, so the frame
        // chosen by DrvDRC_PreAnalyze, not the maximum size, has to govern the stages.
        EXPECT_EQ(InitialiseState(&state, dravik_test::Setup(w + 3, h + 5), workers), DRV_SUCCESS);
        EXPECT_EQ(DrvDRC_PreAnalyze(state, {w, h, kRGB8.Properties()}), DRV_SUCCESS);
        // Luminance is written straight into the plane, so the stages can be tested without
        // converting any pixels.
        FromGrid(linear, state->lum);
    }
    // The object owns the state, which is therefore closed even when an ASSERT leaves a test
    // early.
    ~Stages() { CloseState(state); }
};

ref::Grid Luminance(uint32_t w, uint32_t h, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(0.8f, 1.25f);
    ref::Grid g(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The upper right quarter is a bright window near 0.8 and the rest lies between 0.01
            // and 0.042 before noise, which gives both strong edges and fine texture.
            const bool window = x > w / 2 && y < h / 2;
            g.at(x, y) = (window ? 0.8f : 0.01f + 0.002f * static_cast<float>((x * y) % 17)) * noise(random);
            // Scattered zeros, the first at (0, 0) in every grid, make the stages take the
            // logarithm of the noise floor instead of log(0).
            if ((x + 3 * y) % 29 == 0)
                g.at(x, y) = 0.0f;
        }
    return g;
}

// black_point passes through the user record, while snr is written directly into the table.
struct StageCase {
    uint32_t w, h;
    int32_t black_point;
    int32_t snr;
};

TEST(DrvStages, StagesMatchTheReferencesBitForBit)
{
    const StageCase cases[] = {{9, 9, 0, 3300},     {10, 14, 1, 3300},   {33, 18, 1, 20000}, {64, 61, 0, 900000},
                               {130, 97, 1, 3294},  {47, 200, 0, 5000},  {257, 66, 1, 2}};
    for (const StageCase& c : cases) {
        const ref::Grid linear = Luminance(c.w, c.h, c.w + c.h);
        Stages stages(c.w, c.h, linear);
        State& state = *stages.state;
        drv_DRC_parameters_t record{};
        (void)DrvDRC_DefaultParameters(&record, DRV_PROFILE_DEFAULT);
        record.blackPoint = c.black_point;
        ASSERT_EQ(ConvertDrcParamFromUser(record, state.params), DRV_SUCCESS);
        // Set after the conversion and before ReferenceParams, so that both sides see the same
        // figure.
        state.params.snr.value = c.snr;

        const ref::Params params = ReferenceParams(state.params);
        const ref::Stage1Output expected = ref::Stage1(linear, params);
        const Stage1Result result = Stage1(state);
        ASSERT_FALSE(result.uniform);
        EXPECT_EQ(result.level, expected.level) << c.w << " x " << c.h;
        EXPECT_TRUE(Same(ToGrid(state.lum), expected.log_lum)) << c.w << " x " << c.h;
        EXPECT_TRUE(Same(ToGrid(state.gain), expected.z)) << c.w << " x " << c.h;

        // Stage2 works on the lum and gain planes that Stage1 has just left, and replaces the
        // scores in gain.
        Stage2(state, result.level);
        EXPECT_TRUE(Same(ToGrid(state.gain), ref::Stage2(expected.z, expected.log_lum, params, expected.level)))
            << c.w << " x " << c.h;
    }
}

// The planes Stage 1 leaves, the histogram of the scores and the level.
struct Stage1Planes {
    ref::Grid log_lum, z, deviation;
    std::vector<uint32_t> histogram;
    float level;
};

// Planes of any size down to one column or two rows, below what an image may have.
Stage1Planes RunStage1(Stage1Function stage1, uint32_t w, uint32_t h, const ref::Grid& linear, uint32_t workers)
{
    State* state = nullptr;
    // The set-up uses at least 16 x 16, and the planes are then framed down to the size under
    // test, which may be a single column.
    EXPECT_EQ(InitialiseState(&state, dravik_test::Setup(std::max(w, 16u), std::max(h, 16u)), workers), DRV_SUCCESS);
    ReinterpretDRCBuffersDimensions(*state, w, h);
    FromGrid(linear, state->lum);
    // This copies the plane's description, not its samples: the check after the stage shows that
    // dimensions and strip pointers are restored, while the contents may have changed.
    const Plane work = state->work;
    const Stage1Result result = stage1(*state);
    EXPECT_FALSE(result.uniform);
    EXPECT_EQ(std::memcmp(&work, &state->work, sizeof work), 0); // the work plane is left as it was
    // The stage leaves its histogram at the start of the scratch memory. It is copied out, like
    // the planes, before CloseState ends the life of those buffers.
    const auto* histogram = reinterpret_cast<const uint32_t*>(state->scratch.data);
    Stage1Planes planes{ToGrid(state->lum), ToGrid(state->gain), ToGrid(state->pool),
                        std::vector<uint32_t>(histogram, histogram + kHistogramBins), result.level};
    CloseState(state);
    return planes;
}

// Stage1_Edges runs each step over every row before the next one; its
// planes, histogram and level are those of Stage1, bit for bit, on any
// number of workers.
TEST(DrvStages, EdgeArrangementGivesTheSamePlanes)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 12}, {12, 2}, {9, 9}, {33, 18}, {130, 97}, {257, 66}};
    for (const auto& [w, h] : sizes) {
        const ref::Grid linear = Luminance(w, h, w * 3 + h);
        // One worker running the plain arrangement is the yardstick. With eight workers the 12 x 2
        // plane has fewer rows than workers, so some may get nothing to do.
        const Stage1Planes plain = RunStage1(&Stage1, w, h, linear, 1);
        for (uint32_t workers : {1u, 3u, 8u}) {
            const Stage1Planes edges = RunStage1(&Stage1_Edges, w, h, linear, workers);
            EXPECT_TRUE(Same(edges.log_lum, plain.log_lum)) << w << " x " << h << " on " << workers;
            EXPECT_TRUE(Same(edges.z, plain.z)) << w << " x " << h << " on " << workers;
            EXPECT_TRUE(Same(edges.deviation, plain.deviation)) << w << " x " << h << " on " << workers;
            EXPECT_EQ(edges.histogram, plain.histogram) << w << " x " << h << " on " << workers;
            EXPECT_EQ(edges.level, plain.level) << w << " x " << h << " on " << workers;
        }
    }
}

TEST(DrvStages, UseEdgesSelectsTheEdgeArrangement)
{
    ParamTable table;
    InitParamTable(table);
    EXPECT_EQ(Stage1For(table), &Stage1);
    // Any value other than zero selects the edge arrangement, negative ones included.
    for (int32_t use_edges : {1, -1, 7}) {
        table.use_edges = use_edges;
        EXPECT_EQ(Stage1For(table), &Stage1_Edges) << use_edges;
    }
}

TEST(DrvStages, OneBrightSampleGetsTheLargestScore)
{
    ref::Grid linear(40, 30, 0.1f);
    linear.at(17, 11) = 0.9f;
    Stages stages(40, 30, linear);
    const Stage1Result result = Stage1(*stages.state);
    ASSERT_FALSE(result.uniform);
    const ref::Grid z = ToGrid(stages.state->gain);
    const float largest = *std::max_element(z.v.begin(), z.v.end());
    EXPECT_EQ(z.at(17, 11), largest);
    EXPECT_GT(largest, 0.0f);
    // A sample at zero luminance gets the floor's log.
    ref::Grid dark = linear;
    dark.at(3, 3) = 0.0f;
    // A second instance is needed because Stage1 has already replaced the luminance of the first
    // with logarithms.
    Stages floor(40, 30, dark);
    (void)Stage1(*floor.state);
    // With the default figure of 3300 the floor is log(1 / 3300), about -8.10.
    EXPECT_FLOAT_EQ(floor.state->lum.Row(3)[3], std::log(1.0f / 3300.0f));
}

TEST(DrvStages, ScoresStayInsideTheHistogram)
{
    // k at its maximum removes the sample term of the deviation: |z| is unbounded there.
    const ref::Grid linear = Luminance(50, 40, 3);
    Stages stages(50, 40, linear);
    // This goes past what a user record can set, since the percents at their maximum give 100 /
    // 101. The scores must still be finite and inside [-4, 4].
    stages.state->params.filtered_share.value = 1.0f;
    stages.state->params.global_share.value = 1.0f;
    const Stage1Result result = Stage1(*stages.state);
    const ref::Grid z = ToGrid(stages.state->gain);
    for (float v : z.v)
        ASSERT_TRUE(std::isfinite(v) && v >= -4.0f && v <= 4.0f);
    // These bounds are the levels reported for the first and last bins, as worked out in
    // HistogramLevels.
    EXPECT_GE(result.level, -4.008f);
    EXPECT_LE(result.level, 3.984f);

    // With the default k, |z'| stays below about 3.41.
    Stages plain(50, 40, linear);
    (void)Stage1(*plain.state);
    for (float v : ToGrid(plain.state->gain).v)
        ASSERT_LT(std::fabs(v), 3.42f);
}

TEST(DrvStages, HistogramLevels)
{
    std::vector<uint32_t> histogram(kHistogramBins, 0);
    histogram[999] = 10;
    // The levels fit -4 + (bin - 1) x 0.008: bin 999 gives 3.984 and bin 0 gives -4.008, one bin
    // width below the range.
    EXPECT_FLOAT_EQ(EstimateQuantile(histogram.data(), 100, 100), 3.984f);
    std::fill(histogram.begin(), histogram.end(), 0);
    histogram[0] = 10000;
    EXPECT_FLOAT_EQ(EstimateQuantile(histogram.data(), 100, 100), -4.008f);

    // Values outside the range and non-finite ones must still be counted once each, inside the
    // array, or the total would not be 7.
    const float odd[] = {4.0f, NAN, INFINITY, -INFINITY, -4.0f, 3.999f, -5.0f};
    std::fill(histogram.begin(), histogram.end(), 0);
    QuantilePopulateBins(odd, 7, histogram.data());
    uint32_t total = 0;
    for (uint32_t c : histogram)
        total += c;
    EXPECT_EQ(total, 7u);
    // Infinity is not among these two, so it is counted in another bin, unlike 4.0, which is held
    // to the last one.
    EXPECT_EQ(histogram[999], 2u); // 4.0 and 3.999
}

TEST(DrvStages, FlatPlanesAreUniform)
{
    for (float level : {0.0f, 0.2f, 1.0f}) {
        Stages stages(20, 20, ref::Grid(20, 20, level));
        EXPECT_TRUE(Stage1(*stages.state).uniform) << level;
    }
    // Everything below the floor is flat as well.
    ref::Grid dim(20, 20, 0.0f);
    // 1e-6 is far below the floor of 1 / 3300, about 0.0003, so this sample gets the same
    // logarithm as the zeros around it and the plane has no spread.
    dim.at(4, 4) = 1e-6f;
    Stages stages(20, 20, dim);
    EXPECT_TRUE(Stage1(*stages.state).uniform);
}

TEST(DrvStages, ThinPlanesFilterOnlyAcross)
{
    // One column: the horizontal filters leave rows alone; two rows: the vertical pass runs once.
    for (const auto& [w, h] : {std::pair{1u, 12u}, {12u, 2u}}) {
        const ref::Grid linear = Luminance(w, h, 9);
        State* state = nullptr;
        ASSERT_EQ(InitialiseState(&state, dravik_test::Setup(16, 16), 2), DRV_SUCCESS);
        ReinterpretDRCBuffersDimensions(*state, w, h);
        FromGrid(linear, state->lum);
        // Computed from the untouched grid, because Stage1 overwrites the plane it reads.
        const ref::Stage1Output expected = ref::Stage1(linear, ReferenceParams(state->params));
        const Stage1Result result = Stage1(*state);
        EXPECT_EQ(result.level, expected.level);
        EXPECT_TRUE(Same(ToGrid(state->gain), expected.z));
        CloseState(state);
    }
}

TEST(DrvStages, GainFormulaCases)
{
    const GainConstants k = ComputeGainConstants(3300);
    EXPECT_NEAR(k.k, 9.36f, 0.01f);
    EXPECT_FLOAT_EQ(k.ln_inverse_snr, static_cast<float>(std::log(1.0 / 3300.0)));
    struct Case {
        float lo, hi, z, F;
    };
    const Case cases[] = {
        {-1.0f, -0.2f, -0.5f, 0.0f},         // white: gain 1
        {-1.0f, -0.2f, -2.0f, -1.0f},        // Y below the lower envelope: darkest target
        {-0.2f, -1.0f, -0.5f, -2.0f},        // upper at or below lower: target white
        {-1.0f, -0.2f, -0.5f, k.ln_inverse_snr}, // at the noise floor
    };
    for (const Case& c : cases) {
        // FinalLoop takes the score in this variable and puts the gain in its place.
        float gain = c.z;
        FinalLoop(&c.lo, &c.hi, &gain, &c.F, 1, k);
        const float G = k.k + c.F;
        const float H = std::fabs(c.F);
        // W is the largest change of the logarithm allowed. For F = -1, G is 8.36 and its term
        // about 16.5, while H = 1 gives 1.65, so the gain stays between exp(-1.65) and exp(1.65).
        // For F = 0 only the 1e-6 remains and the gain is 1.
        const float W = std::max(std::min(G * std::max(G / 7.0f, 1.0f) * 1.65f, H * std::max(H * 20.0f / 33.0f, 1.0f) * 1.65f), 1e-6f);
        EXPECT_LE(std::fabs(std::log(gain)), W * 1.0001f + 2e-6f);
        if (c.F == 0.0f) {
            EXPECT_NEAR(gain, 1.0f, 2e-6f);
        }
        if (c.lo > c.hi) {
            EXPECT_GT(gain, 1.0f); // moves towards white
        }
        // The limits on F keep out the third case, which also has z below lo but, with hi below
        // lo, moves towards white.
        if (c.z < c.lo && c.F > -1.5f && c.F < -0.5f) {
            EXPECT_LT(gain, 1.0f); // moves towards the floor
        }
    }
    // At the noise floor the largest change is about 2.07.
    const float F = k.ln_inverse_snr;
    const float G = k.k + F;
    EXPECT_NEAR(G, 1.25f, 0.02f);
    // At the floor H is about 8.1 and its term far larger, so G is what limits the change: 1.25 x
    // 1.65 is about 2.07.
    EXPECT_NEAR(G * 1.65f, 2.07f, 0.03f);
}

TEST(DrvStages, DefaultLayoutOfThePyramids)
{
    const ref::Grid linear = Luminance(120, 80, 1);
    Stages stages(120, 80, linear);
    ASSERT_TRUE(Stage2LayoutFits(*stages.state));
    // The upper envelope's level lies in the spare rows of quarter_b.
    Plane child;
    // A 120 x 80 image has a 30 x 20 quarter plane, and halving that gives the 15 x 10 child
    // checked here.
    ASSERT_TRUE(NextRecursiveBuffer(child, stages.state->quarter_b, stages.state->quarter_b));
    EXPECT_EQ(child.width, 15u);
    EXPECT_EQ(child.height, 10u);
    const float* begin = stages.state->quarter_b.strips[0];
    const float* end = stages.state->quarter_b.strips[stages.state->quarter_b.strip_count - 1] +
                       static_cast<size_t>(stages.state->quarter_b.strip_rows) * stages.state->quarter_b.stride;
    // Row 19 is the last row in use, so a child starting a full stride later cannot overwrite its
    // parent. The next check keeps its last row inside the final strip.
    EXPECT_GE(child.Row(0), stages.state->quarter_b.Row(19) + stages.state->quarter_b.stride);
    EXPECT_LE(child.Row(9) + child.stride, end);
    EXPECT_GE(child.Row(0), begin);
}

// Stage 1 filters the local variance a strip of rows at a time; its
// results are those of the whole-plane filter, bit for bit, whatever the
// strip height and the number of workers.
constexpr uint32_t kStripHeightsUnderTest[] = {1, 3, 16, 64, 256};
// With three and eight workers the strips are shared out differently, so a result that depended on
// a neighbour's unfinished rows could differ from the single worker's.
constexpr uint32_t kWorkerCountsUnderTest[] = {1, 3, 8};

// Stage 1 on planes of any size, with the given strip height and workers,
// against the reference filters, which work on whole planes.
TEST(DrvStages, StageOneMatchesTheWholePlaneFilterForEveryStripHeight)
{
    // Heights such as 257 and 600 do not divide evenly: 257 leaves a last strip of one row at a
    // strip height of 256, and 600 leaves 88. On small planes one strip covers everything.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 12}, {12, 2}, {9, 9}, {33, 18}, {47, 200}, {20, 600}, {70, 257}};
    for (const auto& [w, h] : sizes) {
        const ref::Grid linear = Luminance(w, h, w * 7 + h);
        ParamTable table;
        InitParamTable(table);
        table.snr.value = 3300;
        const ref::Stage1Output expected = ref::Stage1(linear, ReferenceParams(table));
        for (Stage1Function stage1 : {&Stage1, &Stage1_Edges})
            for (uint32_t strip_rows : kStripHeightsUnderTest)
                for (uint32_t workers : kWorkerCountsUnderTest) {
                    // Each combination gets a fresh state, since the stage overwrites its
                    // luminance and nothing may carry over from the previous run.
                    State* state = nullptr;
                    ASSERT_EQ(InitialiseState(&state, dravik_test::Setup(std::max(w, 16u), std::max(h, 16u)), workers),
                              DRV_SUCCESS);
                    ReinterpretDRCBuffersDimensions(*state, w, h);
                    state->params.snr.value = table.snr.value;
                    // Must be set before the stage runs, which is when the strip height is used.
                    state->variance_strip_rows = strip_rows;
                    FromGrid(linear, state->lum);
                    const Stage1Result result = stage1(*state);
                    const std::string where = std::to_string(w) + " x " + std::to_string(h) + ", strips of " +
                                              std::to_string(strip_rows) + ", " + std::to_string(workers) +
                                              " workers" + (stage1 == &Stage1 ? "" : ", step by step");
                    EXPECT_FALSE(result.uniform) << where;
                    EXPECT_EQ(result.level, expected.level) << where;
                    EXPECT_TRUE(Same(ToGrid(state->lum), expected.log_lum)) << where;
                    EXPECT_TRUE(Same(ToGrid(state->gain), expected.z)) << where;
                    CloseState(state);
                }
    }
}

// The gain map and the rendered pixels of 8- and 16-bit images through the
// entry points: the same for every strip height and number of workers as
// with the whole image in one strip.
TEST(DrvStages, EightAndSixteenBitImagesRenderTheSameForEveryStripHeight)
{
    constexpr uint32_t kWidth = 90;
    // 530 is no multiple of any strip height tried below: 7 leaves a last strip of 5 rows, 100
    // leaves 30 and 256 leaves 18.
    constexpr uint32_t kHeight = 530;
    for (const Format format : {kRGB8, kRGB16}) {
        struct Outcome {
            std::vector<float> gain;
            Image rendered;
        };
        // Builds its own scene and session on every call, so two outcomes can differ only through
        // the strip height and worker count passed in.
        auto run = [&](uint32_t strip_rows, uint32_t workers) {
            Image image = MakeScene(kWidth, kHeight, format, 21);
            Session session(kWidth, kHeight);
            EXPECT_EQ(session.init_result, DRV_SUCCESS);
            session.handle->variance_strip_rows = strip_rows;
            // The handle cannot use more workers than it was set up for, so on some machines the
            // larger counts may come down to the same number.
            session.handle->workers = std::min(workers, session.handle->max_workers);
            EXPECT_EQ(session.AnalyseAndProcess(image), DRV_SUCCESS);
            Outcome outcome;
            for (uint32_t y = 0; y < kHeight; ++y) {
                const float* row = session.handle->gain.Row(y);
                outcome.gain.insert(outcome.gain.end(), row, row + kWidth);
            }
            // Copying the input gives the output its size and format before Render writes to it.
            // Rendering uses the same 256-row strips every time, so only the analysis varies.
            outcome.rendered = image;
            EXPECT_EQ(session.Render(image, outcome.rendered, 70, Strips(kHeight, 256)), DRV_SUCCESS);
            return outcome;
        };
        const Outcome whole = run(kHeight, 1);
        const Image original = MakeScene(kWidth, kHeight, format, 21);
        // If rendering left the scene unchanged, the pixel comparisons below would pass without
        // showing anything.
        ASSERT_NE(whole.rendered.bytes, original.bytes) << "the compression changes the scene";
        for (uint32_t strip_rows : {7u, 100u, 256u})
            for (uint32_t workers : kWorkerCountsUnderTest) {
                const Outcome strips = run(strip_rows, workers);
                // Comparing bytes is stricter than comparing floats, which would let 0.0 pass for
                // -0.0.
                EXPECT_EQ(std::memcmp(strips.gain.data(), whole.gain.data(), whole.gain.size() * sizeof(float)), 0)
                    << "depth " << format.depth << ", strips of " << strip_rows << ", " << workers << " workers";
                EXPECT_EQ(strips.rendered.bytes, whole.rendered.bytes)
                    << "depth " << format.depth << ", strips of " << strip_rows << ", " << workers << " workers";
            }
    }
}

} // namespace
