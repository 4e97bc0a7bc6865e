/*
 * Drives the DrvDRC entry points in and out of their calling order and checks the answers together
 * with the state they leave. A Session owns an instance set up for a largest image size, and the
 * tests reach through session.handle into its State for planes, parameters and the initialised
 * flag. An image goes through PreAnalyze, AnalyzeBlock, PostAnalyze, Process, PreRender and
 * RenderBlock. The earlier tests break that order or pass values out of range, and the later ones
 * compare rendered samples with the input, with a reference tone curve or with a second session.
 */
#include "DrvState.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace dravik;
using namespace dravik_test;

namespace {

// The comparison is exact on purpose: a gain that is merely close to 1 counts as a change. An
// empty map also answers true, so the result means something only after an analysis has been
// processed.
bool GainIsOne(const State& state)
{
    for (uint32_t y = 0; y < state.gain.height; ++y)
        for (uint32_t x = 0; x < state.gain.width; ++x)
            if (state.gain.Row(y)[x] != 1.0f)
                return false;
    return true;
}

// One frame description and the answer PreAnalyze must give for it.
struct FrameCase {
    uint64_t width, height;
    drv_frame_properties_t properties;
    int32_t expected;
};

TEST(DrvEntryPoints, PreAnalyzeChecksSizeAndProperties)
{
    // The set-up size limits width and height separately. 200 x 40 has 8000 pixels against the
    // 10000 set up, yet it is refused because 200 exceeds 100. At the low end 9 is accepted on
    // both sides and 8 is refused on either.
    Session session(100, 100);
    ASSERT_EQ(session.init_result, DRV_SUCCESS);
    const drv_frame_properties_t rgb = kRGB8.Properties();
    const FrameCase cases[] = {
        {100, 100, rgb, DRV_SUCCESS},
        {101, 100, rgb, DRV_ERROR_FRAME},
        {200, 40, rgb, DRV_ERROR_FRAME}, // smaller area, too wide
        {40, 200, rgb, DRV_ERROR_FRAME}, // smaller area, too tall
        {8, 50, rgb, DRV_ERROR_FRAME},
        {50, 8, rgb, DRV_ERROR_FRAME},
        {9, 9, rgb, DRV_SUCCESS},
        {50, 50, {1, 1, 0, 0, 2, 0, 2}, DRV_ERROR_FRAME},
        {50, 50, {0, 0, 0, 0, 2, 0, 2}, DRV_ERROR_FRAME},
        {50, 50, {3, 1, 1, 0, 2, 2, 2}, DRV_ERROR_FRAME},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(DrvDRC_PreAnalyze(session.handle, {c.width, c.height, c.properties}), c.expected)
            << c.width << " x " << c.height;
    EXPECT_EQ(DrvDRC_PreAnalyze(nullptr, {50, 50, rgb}), DRV_ERROR_PARAMETER);
}

TEST(DrvEntryPoints, PreAnalyzeResizesOnlyForANewSize)
{
    // A repeated PreAnalyze with the same size must leave the planes alone, so a luminance value
    // from the first analysis is remembered and looked up again. A new size within the set-up lays
    // the planes out again: at 150 x 60 the quarter plane is 60 / 4 = 15 rows high.
    Session session(200, 200);
    Image image = MakeScene(120, 90, kRGB8, 3);
    ASSERT_EQ(session.Analyse(image, Strips(90, 256)), DRV_SUCCESS);
    const float sample = session.handle->lum.Row(50)[60];
    ASSERT_EQ(DrvDRC_PreAnalyze(session.handle, {120, 90, kRGB8.Properties()}), DRV_SUCCESS);
    EXPECT_EQ(session.handle->lum.Row(50)[60], sample);
    EXPECT_EQ(session.handle->lum.width, 120u);
    ASSERT_EQ(DrvDRC_PreAnalyze(session.handle, {150, 60, kRGB8.Properties()}), DRV_SUCCESS);
    EXPECT_EQ(session.handle->lum.width, 150u);
    EXPECT_EQ(session.handle->quarter_a.height, 15u);
}

TEST(DrvEntryPoints, EveryImageSizeFitsItsSetUp)
{
    // One session takes all 56 x 56 = 3136 sizes in turn, so each layout has to fit in what was
    // set up for 64 x 64, including very narrow and very flat shapes. The assertion stops at the
    // first size that fails and names it.
    Session session(64, 64);
    for (uint64_t w = 9; w <= 64; ++w)
        for (uint64_t h = 9; h <= 64; ++h)
            ASSERT_EQ(DrvDRC_PreAnalyze(session.handle, {w, h, kRGB8.Properties()}), DRV_SUCCESS) << w << " x " << h;
}

TEST(DrvEntryPoints, AnalyzeBlockChecks)
{
    Session session(100, 100);
    Image image = MakeScene(60, 40, kRGB8, 4);
    EXPECT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 0, 40)), DRV_ERROR_NOT_INITIALISED); // not framed
    ASSERT_EQ(DrvDRC_PreAnalyze(session.handle, {60, 40, kRGB8.Properties()}), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_AnalyzeBlock(nullptr, Block(image, 0, 40)), DRV_ERROR_PARAMETER);

    // Each of these four blocks starts valid and has one field spoilt, so a refusal can be put
    // down to that field. Rows 30 to 40 end one past the last row, 39; a full-width block moved to
    // x = 1 ends at column 61 of 60; y = 40 is the first row below the image.
    drv_analysis_parameters_t rows_out = Block(image, 30, 10);
    rows_out.rows = 11;
    drv_analysis_parameters_t columns_out = Block(image, 0, 10);
    columns_out.x = 1;
    drv_analysis_parameters_t below = Block(image, 0, 10);
    below.y = 40;
    drv_analysis_parameters_t no_pixels = Block(image, 0, 10);
    no_pixels.pixels = nullptr;
    for (const drv_analysis_parameters_t& block : {rows_out, columns_out, below, no_pixels})
        EXPECT_EQ(DrvDRC_AnalyzeBlock(session.handle, block), DRV_ERROR_PARAMETER);
    // The same block with its proper 10 rows passes, which shows that the refusals above came from
    // the spoilt fields and did not disturb the framed state.
    EXPECT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 30, 10)), DRV_SUCCESS);

    // The flag is cleared by hand to imitate an instance that is not set up, then restored so that
    // the session ends with the state it began with.
    session.handle->initialised = 0;
    EXPECT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 0, 10)), DRV_ERROR_NOT_INITIALISED);
    session.handle->initialised = 1;
}

TEST(DrvEntryPoints, PostAnalyzeFigures)
{
    Session session(100, 100);
    drv_DRC_parameters_t record{};
    // A marker value: it must survive the refused call, and the accepted call further down must
    // replace it with 24.
    record.contrast1 = -7;
    // The second member asks for measuring and the third is the figure used when it is 0. A figure
    // of 1 is refused and 2 is accepted, so 2 is the lowest usable value; 1000000001 is refused at
    // the other end.
    EXPECT_EQ(DrvDRC_PostAnalyze(session.handle, {&record, 0, 1}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(record.contrast1, -7);
    EXPECT_EQ(DrvDRC_PostAnalyze(session.handle, {&record, 0, 1000000001}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(DrvDRC_PostAnalyze(session.handle, {&record, 0, 2}), DRV_SUCCESS);
    EXPECT_EQ(session.handle->params.snr.value, 2);
    EXPECT_EQ(session.handle->input.noise_floor, 2);
    EXPECT_EQ(record.contrast1, 24);
    // The record is optional: with a null pointer the given figure is still accepted.
    EXPECT_EQ(DrvDRC_PostAnalyze(session.handle, {nullptr, 0, 5000}), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_PostAnalyze(nullptr, {nullptr, 0, 5000}), DRV_ERROR_PARAMETER);
    // Measuring needs a complete analysis first.
    EXPECT_EQ(DrvDRC_PostAnalyze(session.handle, {nullptr, 1, 0}), DRV_ERROR_NOT_INITIALISED);
}

TEST(DrvEntryPoints, MeasuredFigureOfAnEightBitImage)
{
    Session session(100, 100);
    // Mid grey with two special pixels: (3, 3) has level 1 in its second sample and 0 in the
    // others, and (4, 4) is black throughout. In sRGB, level 1 of 255 is 1 / (255 x 12.92) = 1 /
    // 3294.6 in linear light, and the expected 3294 is the whole part of that reciprocal. The
    // black pixel must not upset the figure.
    Image image = MakeFlat(50, 50, kRGB8, 128);
    image.SetSample(3, 3, 1, 1);
    image.SetSample(3, 3, 0, 0);
    image.SetSample(3, 3, 2, 0);
    image.SetSample(4, 4, 0, 0);
    image.SetSample(4, 4, 1, 0);
    image.SetSample(4, 4, 2, 0);
    ASSERT_EQ(session.Analyse(image, Strips(50, 16)), DRV_SUCCESS);
    EXPECT_EQ(session.handle->params.snr.value, 3294);
}

TEST(DrvEntryPoints, ProcessNeedsAFreshCompleteAnalysis)
{
    // Process wants every row analysed since the last PreAnalyze, and a successful call uses the
    // analysis up. With 60 rows, the block of rows 0 to 29 is not enough; adding rows 30 to 59 is,
    // even without a PostAnalyze between. The second Process in a row is refused until the image
    // has been analysed again.
    Session session(100, 100);
    Image image = MakeScene(80, 60, kRGB8, 5);
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_ERROR_NOT_INITIALISED);
    ASSERT_EQ(DrvDRC_PreAnalyze(session.handle, {80, 60, kRGB8.Properties()}), DRV_SUCCESS);
    ASSERT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 0, 30)), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_ERROR_NOT_INITIALISED); // rows 30.. missing
    ASSERT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 30, 30)), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_ERROR_NOT_INITIALISED);
    ASSERT_EQ(session.Analyse(image, Strips(60, 7)), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_Process(nullptr, session.parameters), DRV_ERROR_PARAMETER);
    session.handle->initialised = 0;
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_ERROR_NOT_INITIALISED);
    session.handle->initialised = 1;
}

TEST(DrvEntryPoints, ProcessAcceptsEveryProfileAndRefusesOutOfRange)
{
    for (drv_parameter_profile_t profile : {DRV_PROFILE_MINIMUM, DRV_PROFILE_DEFAULT, DRV_PROFILE_MAXIMUM}) {
        // Each profile gets its own session, because a successful Process would leave nothing for
        // the next profile to work on.
        Session session(100, 100);
        Image image = MakeScene(80, 60, kRGB8, 6);
        ASSERT_EQ(session.Analyse(image, Strips(60, 256)), DRV_SUCCESS);
        drv_DRC_parameters_t record{};
        (void)DrvDRC_DefaultParameters(&record, profile);
        EXPECT_EQ(DrvDRC_Process(session.handle, record), DRV_SUCCESS) << "profile " << profile;
    }
    Session session(100, 100);
    Image image = MakeScene(80, 60, kRGB8, 6);
    ASSERT_EQ(session.Analyse(image, Strips(60, 256)), DRV_SUCCESS);
    // A copy of the whole parameter table, compared byte for byte after the refusal. It would
    // reveal values that were stored before the out-of-range localContrast was noticed.
    const ParamTable before = session.handle->params;
    drv_DRC_parameters_t record = session.parameters;
    record.localContrast = 60;
    EXPECT_EQ(DrvDRC_Process(session.handle, record), DRV_ERROR_PARAMETER);
    EXPECT_EQ(std::memcmp(&before, &session.handle->params, sizeof before), 0);
    // The refused call leaves the analysis to be processed.
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_SUCCESS);
}

TEST(DrvEntryPoints, PreRenderChecks)
{
    Session session(100, 100);
    const drv_frame_properties_t rgb = kRGB8.Properties();
    // The curves differ from the good one in a single respect each: two points are too few, a last
    // value of 0 leaves nothing to normalise the output by, and a null pointer comes with a count
    // of 5.
    const float identity[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    const float short_values[2] = {0.0f, 1.0f};
    const float dark_end[4] = {0.0f, 0.5f, 0.5f, 0.0f};
    const drv_tone_curve_t good{5, identity};
    const drv_tone_curve_t too_short{2, short_values};
    const drv_tone_curve_t no_end{4, dark_end};
    const drv_tone_curve_t no_values{5, nullptr};
    // No analysis has been made in this session, so PreRender does not depend on one. This is the
    // one accepted PreRender of the test, and the later checks on strength and tone_count rely on
    // that.
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {100, 100, rgb, &good, 70}), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {200, 40, rgb, nullptr, 70}), DRV_ERROR_FRAME);
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {50, 50, {1, 1, 0, 0, 2, 0, 2}, nullptr, 70}), DRV_ERROR_FRAME);
    for (const drv_tone_curve_t* curve : {&too_short, &no_end, &no_values})
        EXPECT_EQ(DrvDRC_PreRender(session.handle, {50, 50, rgb, curve, 70}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {50, 50, rgb, nullptr, 102}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(DrvDRC_PreRender(session.handle, {50, 50, rgb, nullptr, -1}), DRV_ERROR_PARAMETER);
    // Strength is stored as a fraction of 101, so 70 becomes about 0.693. Checked after the
    // refused calls, it shows that none of them replaced the strength or the five-point curve of
    // the accepted one.
    EXPECT_FLOAT_EQ(session.handle->params.strength.value, 70.0f / 101.0f);
    EXPECT_EQ(session.handle->tone_count, 5u);
    EXPECT_EQ(DrvDRC_PreRender(nullptr, {50, 50, rgb, nullptr, 70}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(DrvDRC_PostRender(session.handle, {0}), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_PostRender(nullptr, {0}), DRV_ERROR_PARAMETER);
}

TEST(DrvEntryPoints, RenderBlockChecks)
{
    Session session(100, 100);
    Image image = MakeScene(80, 60, kRGB8, 7);
    Image output = image;
    ASSERT_EQ(session.Analyse(image, Strips(60, 256)), DRV_SUCCESS);
    EXPECT_EQ(session.Render(image, output, 70, Strips(60, 256)), DRV_ERROR_NOT_INITIALISED); // not processed
    ASSERT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_SUCCESS);
    ASSERT_EQ(DrvDRC_PreRender(session.handle, {80, 60, kRGB8.Properties(), nullptr, 70}), DRV_SUCCESS);

    // One column wider than the set-up allows. The same block serves as input and output, so
    // comparing the bytes with the copy shows that nothing was written before the refusal.
    Image wide = MakeScene(101, 60, kRGB8, 7);
    const Image untouched = wide;
    EXPECT_EQ(DrvDRC_RenderBlock(session.handle, {Block(wide, 0, 10), Block(wide, 0, 10)}), DRV_ERROR_BLOCK_SIZE);
    EXPECT_EQ(wide.bytes, untouched.bytes);
    // The output block covers rows 50 to 60 of a 60-row image. The input block has the same 11
    // rows but lies inside its image, which leaves the output position as the reason for the
    // refusal.
    drv_analysis_parameters_t past = Block(output, 50, 10);
    past.rows = 11;
    EXPECT_EQ(DrvDRC_RenderBlock(session.handle, {Block(image, 0, 11), past}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(DrvDRC_RenderBlock(nullptr, {Block(image, 0, 10), Block(output, 0, 10)}), DRV_ERROR_PARAMETER);
    EXPECT_EQ(DrvDRC_RenderBlock(session.handle, {Block(image, 0, 10), Block(output, 0, 10)}), DRV_SUCCESS);
    session.handle->initialised = 0;
    EXPECT_EQ(DrvDRC_RenderBlock(session.handle, {Block(image, 0, 10), Block(output, 0, 10)}), DRV_ERROR_NOT_INITIALISED);
    session.handle->initialised = 1;
}

// An image made of two levels in a checkerboard; equal levels make it flat.
struct NeutralCase {
    const char* name;
    Format format;
    uint32_t first_level;  // every pixel, or
    uint32_t second_level; // alternate pixels
};

// Images without local contrast, or whose noise figure puts the floor at
// white, come back unchanged at any strength.
TEST(DrvEntryPoints, ImagesWithoutContrastComeBackUnchanged)
{
    const NeutralCase cases[] = {
        {"flat grey", kRGB8, 128, 128},   {"flat white", kRGB8, 255, 255},   {"all black", kRGB8, 0, 0},
        {"black and white", kRGB8, 0, 255}, {"flat 16-bit", kRGB16, 30000, 30000}, {"black and white 16-bit", kxRGB16, 0, 65535},
        {"flat with alpha", kRGBx8, 60, 60},
    };
    // The image is filled with the first level, then the pixels with x + y even get the second.
    // Where unused_sample is 1 the unused sample comes first, so the colours are samples 1 to 3
    // and not 0 to 2. Both the gain map and the rendered bytes are checked, since rounding in the
    // rendering could alter samples even with a gain of exactly 1.
    for (const NeutralCase& c : cases) {
        Image image = MakeFlat(40, 30, c.format, c.first_level);
        for (uint32_t y = 0; y < 30; ++y)
            for (uint32_t x = (y % 2); x < 40; x += 2)
                for (uint32_t ch = 0; ch < 3; ++ch)
                    image.SetSample(x, y, ch + (c.format.unused_sample == 1 ? 1 : 0), c.second_level);
        Session session(64, 64);
        ASSERT_EQ(session.AnalyseAndProcess(image, 16), DRV_SUCCESS) << c.name;
        EXPECT_TRUE(GainIsOne(*session.handle)) << c.name;
        Image output = image;
        ASSERT_EQ(session.Render(image, output, 100, Strips(30, 16)), DRV_SUCCESS);
        EXPECT_EQ(output.bytes, image.bytes) << c.name;
    }
}

// A 256 x 256 image holding every 16-bit level once in each colour channel:
// a ramp from black to white, each channel in a slightly different order.
Image EverySixteenBitLevel(Format format)
{
    Image image = MakeFlat(256, 256, format, 0);
    const uint32_t first = format.unused_sample == 1 ? 1 : 0;
    // The 65536 values fill the 256 x 256 pixels exactly. XOR with a constant maps the 16-bit
    // values one to one, so the other two channels also hold each level once. For v = 0x1234, at
    // column 52 and row 18, the channels are 0x1234, 0x12CB and 0x1D3B.
    for (uint32_t v = 0; v < 65536; ++v) {
        image.SetSample(v % 256, v / 256, first, v);
        image.SetSample(v % 256, v / 256, first + 1, v ^ 0x00FFu);
        image.SetSample(v % 256, v / 256, first + 2, v ^ 0x0F0Fu);
    }
    return image;
}

// Strength 0 ignores the gain map, and the encoding gives back every level
// of either depth exactly, sRGB or linear.
TEST(DrvEntryPoints, StrengthZeroGivesBackTheInput)
{
    constexpr Format kLinearRGB16{0, 0, 2, 0};
    const Image cases[] = {MakeScene(70, 50, kRGB8, 8), MakeScene(70, 50, kxRGB8, 8), MakeScene(70, 50, kRGBx16, 8),
                           EverySixteenBitLevel(kRGB16), EverySixteenBitLevel(kLinearRGB16),
                           EverySixteenBitLevel(kxRGB16)};
    for (const Image& source : cases) {
        Image image = source;
        Session session(300, 300);
        ASSERT_EQ(session.AnalyseAndProcess(image), DRV_SUCCESS);
        // The map must differ from 1 somewhere; otherwise an unchanged output would not show that
        // strength 0 leaves the gain out.
        ASSERT_FALSE(GainIsOne(*session.handle));
        Image output = image; // colour samples overwritten, the unused one kept
        const uint32_t first = image.format.unused_sample == 1 ? 1 : 0;
        // Since output starts as a copy of the input, samples that Render skipped would look
        // correct. Setting the colours to 1 first makes them show up.
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                for (uint32_t c = 0; c < 3; ++c)
                    output.SetSample(x, y, first + c, 1);
        ASSERT_EQ(session.Render(image, output, 0, Strips(image.height, 256)), DRV_SUCCESS);
        // The largest difference over all samples, the unused one included. The casts to int keep
        // a lower output level from wrapping round in unsigned arithmetic.
        int worst = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                for (uint32_t c = 0; c < image.format.Samples(); ++c)
                    worst = std::max(worst, std::abs(static_cast<int>(output.Sample(x, y, c)) -
                                                     static_cast<int>(image.Sample(x, y, c))));
        EXPECT_EQ(worst, 0) << testing::PrintToString(image.format) << " transfer " << image.format.transfer;
    }
}

// The tone curve at c in [0, 1]: the uniform cubic B-spline of its points,
// the ends extended linearly (so it passes near, not through, the points).
double ToneCurveAt(const std::vector<double>& p, double c)
{
    // Needs at least two points, because the ends are extended from the outer pair. With 5 points,
    // c = 0.5 gives s = 2, i = 2 and t = 0, hence (p[1] + 4 p[2] + p[3]) / 6. At c = 0 the
    // extended point 2 p[0] - p[1] makes the sum come out as exactly p[0], and at c = 1 the early
    // return gives the last point, which is also the limit of the formula.
    const auto n = static_cast<int>(p.size());
    const double s = c * (n - 1);
    const int i = static_cast<int>(std::floor(s));
    if (i >= n - 1)
        return p[n - 1];
    const double t = s - i;
    auto point = [&](int k) { return k < 0 ? 2 * p[0] - p[1] : k >= n ? 2 * p[n - 1] - p[n - 2] : p[k]; };
    return ((1 - t) * (1 - t) * (1 - t) * point(i - 1) + (3 * t * t * t - 6 * t * t + 4) * point(i) +
            (-3 * t * t * t + 3 * t * t + 3 * t + 1) * point(i + 1) + t * t * t * point(i + 2)) /
           6;
}

// At strength 0 each output level is the tone curve's value at the input
// level: linear 16-bit samples, rows of one level each.
TEST(DrvEntryPoints, ToneCurveShapesTheOutput)
{
    constexpr Format kLinearRGB16{0, 0, 2, 0};
    const float values[5] = {0.0f, 0.1f, 0.3f, 0.6f, 0.8f};
    const drv_tone_curve_t curve{5, values};
    const std::vector<double> points(values, values + 5);
    // One level for each of the nine rows. 13107 is a fifth of the range and falls between the
    // first two points. 32768, in row 4, lies half a level above the exact middle, which moves the
    // output by about 0.6 of a level and is why the last check has a wider tolerance.
    const uint32_t levels[] = {0, 1000, 13107, 16384, 32768, 40000, 49152, 60000, 65535};
    Image image = MakeFlat(12, 9, kLinearRGB16, 0);
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 12; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                image.SetSample(x, y, c, levels[y]);
    Session session(20, 20);
    ASSERT_EQ(session.AnalyseAndProcess(image), DRV_SUCCESS);
    Image toned = image;
    ASSERT_EQ(session.Render(image, toned, 0, Strips(9, 256), &curve), DRV_SUCCESS);
    for (uint32_t y = 0; y < 9; ++y) {
        // Output levels are normalised by the curve's last point.
        const double expected = ToneCurveAt(points, levels[y] / 65535.0) / points.back() * 65535.0;
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(toned.Sample(5, y, c), expected, 0.5) << "level " << levels[y]; // the nearest level
    }
    // Between two points, at the middle one: (0.1 + 4 x 0.3 + 0.6) / 6 of the last point.
    EXPECT_NEAR(toned.Sample(0, 4, 0), 1.9 / 6.0 / 0.8 * 65535.0, 2.0);
}

TEST(DrvEntryPoints, FilterStripsOfAThousandByThreeHundred)
{
    TestMemory::Reset();
    Image image = MakeScene(1000, 300, kRGB8, 10);
    const Image original = image;
    {
        // The inner scope closes the session before the live allocations are counted. The first
        // Render works in place, and the second reads the original at another strength without a
        // new Process, so a processed gain map can be rendered more than once.
        Session session(1200, 1200);
        ASSERT_EQ(session.init_result, DRV_SUCCESS);
        ASSERT_EQ(session.AnalyseAndProcess(image, 256), DRV_SUCCESS);
        ASSERT_EQ(session.Render(image, image, 70, Strips(300, 256)), DRV_SUCCESS);
        // Shadows are lifted.
        EXPECT_GT(image.Sample(100, 250, 0), original.Sample(100, 250, 0) + 10);
        ASSERT_EQ(session.Render(const_cast<Image&>(original), image, 30, Strips(300, 256)), DRV_SUCCESS);
    }
    EXPECT_EQ(TestMemory::Live(), 0);
}

} // namespace

namespace {

// The edge-aware variant of stage 1 computes the same planes.
TEST(DrvEntryPoints, BestQualityGivesTheSameGainMap)
{
    // Two sessions receive identical images and differ in bestQuality alone. The gain rows are
    // compared bit for bit over their 90 values, so the two variants may not differ even by
    // rounding.
    Image image = MakeScene(90, 60, kRGB8, 11);
    Image again = image;
    Session plain(100, 100);
    Session best(100, 100);
    best.parameters.bestQuality = 1;
    ASSERT_EQ(plain.AnalyseAndProcess(image), DRV_SUCCESS);
    ASSERT_EQ(best.AnalyseAndProcess(again), DRV_SUCCESS);
    for (uint32_t y = 0; y < 60; ++y)
        ASSERT_EQ(std::memcmp(plain.handle->gain.Row(y), best.handle->gain.Row(y), 90 * sizeof(float)), 0);
    // Proves that the option reached the instance; without this, two runs of the plain variant
    // would pass as well.
    EXPECT_EQ(best.handle->params.use_edges, 1);
}

} // namespace
