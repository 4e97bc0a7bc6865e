/*
 * Builds the decoding tables of a frame and the encoding tables of the output, then checks single
 * entries against the formulas and sends 8-bit and 16-bit levels there and back. The input tables
 * follow the frame's properties and noise floor, so a test that changes either calls
 * BuildInputTables again before reading them. The analysis tests send a small image through a real
 * State and expect its luminance samples to equal table entries.
 */
#include "DrvColourBlock.h"
#include "DrvFrame.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace dravik;
using namespace dravik_test;

namespace {

struct PropertyCase {
    drv_frame_properties_t properties;
    PixelFormat expected;
};

TEST(DrvFrame, PropertyTable)
{
    // Each rejected set changes a single value of an accepted one, so it pins one check: {3, 1, 1,
    // 0, 2, 2, 2} is the YCC row with only its depth raised from 0 to 2.
    const PropertyCase cases[] = {
        {{0, 1, 0, 0, 2, 0, 2}, kFormatRGB8},   {{2, 1, 2, 0, 2, 0, 2}, kFormatRGBx8},
        {{2, 1, 1, 0, 2, 0, 7}, kFormatxRGB8},  {{0, 1, 0, 0, 2, 2, 2}, kFormatRGB16},
        {{2, 1, 2, 0, 2, 2, 0}, kFormatRGBx16}, {{2, 1, 1, 0, 2, 2, 2}, kFormatxRGB16},
        {{3, 1, 1, 0, 2, 0, 2}, kFormatxYCC8},  {{3, 1, 1, 0, 2, 2, 2}, kFormatNone},
        {{1, 1, 0, 0, 2, 0, 2}, kFormatNone},   {{0, 0, 0, 0, 2, 0, 2}, kFormatNone},
        {{0, 1, 0, 1, 2, 0, 2}, kFormatNone},   {{0, 1, 0, 0, 3, 0, 2}, kFormatNone},
        {{0, 1, 0, 0, 2, 1, 2}, kFormatNone},   {{0, 1, 2, 0, 2, 0, 2}, kFormatNone},
    };
    for (const PropertyCase& c : cases)
        EXPECT_EQ(FormatOfProperties(c.properties), c.expected) << c.properties.layout << " " << c.properties.depth;
}

TEST(DrvFrame, EightBitDecoding)
{
    Frame frame{};
    frame.properties = kRGB8.Properties();
    BuildInputTables(frame);
    EXPECT_EQ(frame.linear_table.entries[0], 0.0f);
    // Level 1 lies on the straight part of the sRGB curve: 1 / 255 / 12.92 = 0.000303527.
    EXPECT_FLOAT_EQ(frame.linear_table.entries[1], 0.000303527f);
    EXPECT_NEAR(frame.linear_table.entries[255], 1.0f, 1e-6f);
    EXPECT_EQ(frame.linear_table.valid, 1u);
    // With a figure, the log table floors at 1 / figure.
    frame.noise_floor = 3300;
    // The log table takes its floor from noise_floor, so it has to be built anew. Level 0 is
    // linear 0, whose logarithm would be minus infinity; level 200, about 0.58, is far above 1 /
    // 3300 and keeps its plain logarithm.
    BuildInputTables(frame);
    EXPECT_FLOAT_EQ(frame.log_table.entries[0], std::log(1.0f / 3300.0f));
    EXPECT_FLOAT_EQ(frame.log_table.entries[200], std::log(frame.linear_table.entries[200]));
}

TEST(DrvFrame, SixteenBitLinearLookupInterpolates)
{
    Frame frame{};
    frame.properties = kRGB16.Properties();
    BuildInputTables(frame);
    const float* e = frame.linear_table.entries;
    // The upper twelve bits pick the entry and the lower four the share of the next one: 65535 =
    // 4095 * 16 + 15. The top level therefore reads entry 4096, one past the last that twelve bits
    // can pick.
    EXPECT_EQ(LinearLookup16(e, 65535), e[4095] + (e[4096] - e[4095]) * 15.0f / 16.0f);
    EXPECT_EQ(LinearLookup16(e, 0), 0.0f);
    EXPECT_NEAR(LinearLookup16(e, 65535), 1.0f, 1e-6f);
    // Entry i stands for level 16 * i, here 2048 * 16 = 32768. The lower four bits are zero, so
    // the lookup below returns the entry itself with nothing mixed in.
    EXPECT_EQ(e[2048], DecodeLevel(32768.0f / 65535.0f, kTransferSRGB));
    EXPECT_EQ(LinearLookup16(e, 32768), e[2048]);
}

// Analyses one row of pixels and returns the lum samples.
std::vector<float> AnalyseRow(Image& image)
{
    State* state = nullptr;
    EXPECT_EQ(InitialiseState(&state, dravik_test::Setup(16, 16), 1), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_PreAnalyze(state, {image.width, image.height, image.format.Properties()}), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_AnalyzeBlock(state, Block(image, 0, image.height)), DRV_SUCCESS);
    // Copied before CloseState, because the samples are reached through the state.
    std::vector<float> row(state->lum.Row(0), state->lum.Row(0) + image.width);
    CloseState(state);
    return row;
}

TEST(DrvFrame, AnalysisTakesTheLargestLinearChannel)
{
    Frame frame{};
    frame.properties = kRGB8.Properties();
    BuildInputTables(frame);
    for (Format format : {kRGB8, kxRGB8, kRGBx8}) {
        Image image = MakeFlat(9, 9, format, 0);
        // With the unused sample in front, the colours start at sample 1.
        const uint32_t first = format.unused_sample == 1 ? 1 : 0;
        image.SetSample(0, 0, first, 10);
        image.SetSample(0, 0, first + 1, 200);
        image.SetSample(0, 0, first + 2, 30);
        EXPECT_EQ(AnalyseRow(image)[0], frame.linear_table.entries[200]) << format.layout << format.unused_sample;
    }
}

TEST(DrvFrame, YccConversions)
{
    const Rgb8 grey = YccToRgb(128, 128, 128);
    EXPECT_EQ(grey.r, 128);
    EXPECT_EQ(grey.g, 128);
    EXPECT_EQ(grey.b, 128);
    // Red is 1.402 * (255 - 128) = 178.05 and blue 1.772 * (0 - 128) = -226.8, which has to clip
    // to 0 and not wrap round in a byte.
    const Rgb8 clipped = YccToRgb(0, 0, 255);
    EXPECT_EQ(clipped.r, 178);
    EXPECT_EQ(clipped.b, 0);
    uint8_t ycc[3];
    RgbToYcc(255, 255, 255, ycc);
    EXPECT_EQ(ycc[1], 128);
    EXPECT_EQ(ycc[2], 128);
    Image image = MakeFlat(9, 9, kxYCC8, 0);
    image.SetSample(0, 0, 1, 128);
    image.SetSample(0, 0, 2, 128);
    image.SetSample(0, 0, 3, 128);
    Frame frame{};
    frame.properties = kRGB8.Properties();
    BuildInputTables(frame);
    EXPECT_EQ(AnalyseRow(image)[0], frame.linear_table.entries[128]);
}

const float kIdentity[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

TEST(DrvFrame, OutputTableIsExactAtSegmentBoundaries)
{
    OutputLut table{};
    BuildOutputTable(table, 0, kDepth8, kIdentity, 5);
    for (uint32_t k = 0; k < kOutputSegments; k += 64) {
        const float v = static_cast<float>(k) / kOutputSegments;
        EXPECT_EQ(EncodeLinear(table, v), static_cast<int32_t>(v * 255.0f + 0.5f)) << k;
    }
    EXPECT_EQ(EncodeLinear(table, 1.0f), 255);
    EXPECT_EQ(EncodeLinear(table, 3.0f), 255);
    EXPECT_EQ(EncodeLinear(table, -1.0f), 0);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion.
    EXPECT_EQ(EncodeLinear(table, NAN), 0);
    OutputLut wide{};
    BuildOutputTable(wide, kTransferSRGB, kDepth16, kIdentity, 5);
    EXPECT_EQ(EncodeLinear(wide, 1.0f), 65535);
    EXPECT_EQ(EncodeLinear(wide, 3.0f), 65535);
}

// Neutral settings give back every 8-bit and every 16-bit level exactly.
TEST(DrvFrame, NeutralRoundTripKeepsEveryLevel)
{
    for (uint32_t transfer : {0u, kTransferSRGB}) {
        Frame frame{};
        frame.properties = kRGB8.Properties();
        frame.properties.transfer = transfer;
        BuildInputTables(frame);
        OutputLut table{};
        BuildOutputTable(table, transfer, kDepth8, kIdentity, 5);
        int worst = 0;
        for (int level = 0; level < 256; ++level)
            worst = std::max(worst, std::abs(EncodeLinear(table, frame.linear_table.entries[level]) - level));
        EXPECT_EQ(worst, 0) << "transfer " << transfer;
        EXPECT_EQ(EncodeLinear(table, frame.linear_table.entries[17]), 17);

        frame.properties = kRGB16.Properties();
        frame.properties.transfer = transfer;
        BuildInputTables(frame);
        OutputLut wide{};
        BuildOutputTable(wide, transfer, kDepth16, kIdentity, 5);
        worst = 0;
        for (uint32_t v = 0; v < 65536; ++v)
            worst = std::max(worst, std::abs(EncodeLinear(wide, LinearLookup16(frame.linear_table.entries, v)) - static_cast<int>(v)));
        EXPECT_EQ(worst, 0) << "transfer " << transfer;
    }
}

TEST(DrvFrame, ToneCurvesNeedThreePointsAndAPositiveEnd)
{
    const float two[2] = {0.0f, 1.0f};
    // The last point divides the curve when the output table is built, so an end of 0 cannot be
    // accepted.
    const float flat_end[3] = {0.0f, 0.5f, 0.0f};
    const float with_nan[3] = {0.0f, NAN, 1.0f};
    EXPECT_FALSE(IsToneCurveValid(two, 2));
    EXPECT_FALSE(IsToneCurveValid(flat_end, 3));
    EXPECT_FALSE(IsToneCurveValid(with_nan, 3));
    EXPECT_FALSE(IsToneCurveValid(nullptr, 3));
    EXPECT_TRUE(IsToneCurveValid(kIdentity, 5));
    // The B-spline through points on a line is that line.
    for (float c : {0.0f, 0.1f, 0.33f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(EvaluateToneCurve(kIdentity, 5, c), c, 1e-6f);
}

TEST(DrvFrame, BothDepthsAreNormalisedByTheLastPoint)
{
    // The curve is v / 2 and ends at 0.5, so dividing by the end gives v back: 0.25 becomes 0.125
    // / 0.5 = 0.25, which is 63.75 of 255 and rounds to 64.
    const float half[3] = {0.0f, 0.25f, 0.5f};
    OutputLut narrow{};
    OutputLut wide{};
    BuildOutputTable(narrow, 0, kDepth8, half, 3);
    BuildOutputTable(wide, 0, kDepth16, half, 3);
    for (float v : {0.25f, 0.5f, 0.75f, 0.999f}) {
        const int32_t n = EncodeLinear(narrow, v);
        const int32_t w = EncodeLinear(wide, v);
        EXPECT_NEAR(n / 255.0, w / 65535.0, 1.0 / 255.0) << v;
        EXPECT_NEAR(n, v * 255.0, 1.0) << v;
    }
}

TEST(DrvFrame, NoiseFigure)
{
    State* state = nullptr;
    ASSERT_EQ(InitialiseState(&state, dravik_test::Setup(16, 16), 4), DRV_SUCCESS);
    ReinterpretDRCBuffersDimensions(*state, 16, 16);
    for (uint32_t y = 0; y < 16; ++y)
        std::fill(state->lum.Row(y), state->lum.Row(y) + 16, 0.0f);
    EXPECT_EQ(ComputeSNR(state->lum, *state), 0);
    // The figure is 1 over the smallest sample above zero, cut to a whole number: 1 / 0.000303527
    // = 3294.6 gives 3294. The zeros left in the plane and the 0.5 have no effect.
    state->lum.Row(9)[3] = 0.000303527f;
    state->lum.Row(2)[5] = 0.5f;
    EXPECT_EQ(ComputeSNR(state->lum, *state), 3294);
    CloseState(state);
}

} // namespace
