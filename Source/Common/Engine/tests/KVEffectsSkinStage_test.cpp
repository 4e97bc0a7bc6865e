// The skin stage of the colour pass runs its colour model in block forms
// written to vectorise. These tests hold it to the plain one-pixel
// formula, kept here as it was first written (branches and all): every
// 8-bit colour, and a dense sampling of 16-bit ones with the edges and
// ties of the hue's rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "support/ColourPassRows.h"
#include "support/EffectsImages.h"
#include "KVColourModel.h"
#include "KVEffectsColourPass.h"
#include "KVLookupData.h"

namespace {

namespace plain {

// Takes the channels as fractions of full scale and gives whole degrees and percents. The order of
// the branches settles ties for the maximum: red wins over green, and green over blue. Worked
// through, (1.0, 0.5, 0.25) has a delta of 0.75, so the hue is 0.25 * 60 / 0.75 = 20, the
// saturation 75 and the brightness 100.
void FractionsToHSB(double r, double g, double b, int* hsb)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    double hue = 0.0;
    if (max == r) {
        // Greys land here, as all three channels equal the maximum, so this is the one branch
        // where delta can be zero and 0 / 0 must be avoided. When blue exceeds green the angle is
        // negative and a full turn is added; a hue of 359.5 or more then rounds to 360 and is not
        // folded back to 0.
        if (g >= b)
            hue = delta == 0.0 ? 0.0 : (g - b) * 60.0 / delta;
        else
            hue = (g - b) * 60.0 / delta + 360.0;
    } else if (max == g) {
        // Red is below the maximum here, so delta is above zero and needs no guard.
        hue = (b - r) * 60.0 / delta + 120.0;
    } else if (max == b) {
        hue = (r - g) * 60.0 / delta + 240.0;
    }
    // Black has no maximum to divide by and counts as unsaturated.
    const double saturation = max == 0.0 ? 0.0 : 1.0 - min / max;
    // The cast truncates, so adding 0.5 rounds halves up: 19.5 becomes 20. The upper clamp matters
    // for 16-bit samples above 32768, whose brightness would otherwise pass 100.
    hsb[0] = std::clamp(static_cast<int>(hue + 0.5), 0, 360);
    hsb[1] = std::clamp(static_cast<int>(saturation * 100.0 + 0.5), 0, 100);
    hsb[2] = std::clamp(static_cast<int>(max * 100.0 + 0.5), 0, 100);
}

void RGBtoHSB(const uint8_t* p, int* hsb)
{
    // Built once, on the first call. Each entry is the true quotient v / 255.0; multiplying by a
    // rounded 1 / 255 could differ in the last bit and tip a tie the other way.
    static const std::array<double, 256> fractions = [] {
        std::array<double, 256> f{};
        for (int v = 0; v < 256; ++v)
            f[static_cast<size_t>(v)] = v / 255.0;
        return f;
    }();
    FractionsToHSB(fractions[p[0]], fractions[p[1]], fractions[p[2]], hsb);
}

void RGBtoHSB(const uint16_t* p, int* hsb)
{
    // White is 32768, not 65535. The scale is a power of two, so the products are exact and the
    // rounding ties stay exact too. Samples above white give fractions above 1.
    constexpr double scale = 1.0 / 32768.0;
    FractionsToHSB(p[0] * scale, p[1] * scale, p[2] * scale, hsb);
}

// Zero for equal colours. 50 degrees of hue, 50 points of saturation or 60 points of brightness
// each add a third, and since the terms are squared the sign of a difference does not matter.
float GetColorDifference(const int* a, const int* b)
{
    int dh = std::abs(b[0] - a[0]);
    // Hue is a circle, so the shorter way round counts: 355 against 5 is 350, which becomes 10.
    // Hues 0 and 360 come out as equal.
    if (dh > 180)
        dh = 360 - dh;
    const float x = static_cast<float>(dh) / 50.0f;
    const float y = static_cast<float>(b[1] - a[1]) / 50.0f;
    const float z = static_cast<float>(b[2] - a[2]) / 60.0f;
    return (x * x + y * y + z * z) / 3.0f;
}

// The table has one row for each level and one column for each amount, starting at 1. An amount of
// 0 would read the last entry of the previous row, or before the table for level 0, so callers
// must leave it out.
uint8_t Shift(uint8_t v, int direction, int amount)
{
    return gColorTable[direction][v * KVLookupData::kWideTableWidth + amount - 1];
}

// Starts at the same column the 8-bit form reads, so the amount has the same lower bound of 1.
uint16_t Shift(uint16_t v, int direction, int amount)
{
    return KVEffectsPixel::Interpolate16(gColorTable[direction] + amount - 1, KVLookupData::kWideTableWidth, v);
}

// The weight is 1 at the reference colour and is taken once, before a channel changes, so all
// three channels use the same one. A pixel 25 degrees off in hue alone differs by 0.25 / 3, giving
// a weight of about 0.917; a skin difference of -6 then becomes an amount of 5 through table 1.
// The lookup tables must be loaded first.
template <class Sample>
void SkinPixel(const KVEffectsColourSettings& s, Sample* pixel)
{
    int hsb[3];
    RGBtoHSB(pixel, hsb);
    const float weight = 1.0f - GetColorDifference(s.skinReference, hsb);
    if (weight > 0.0f) {
        for (int c = 0; c < 3; ++c) {
            const int d = s.skinDifference[c];
            // Truncates towards zero, so a share below one whole step leaves the channel as it is.
            const int amount = static_cast<int>(static_cast<float>(std::abs(d)) * weight);
            if (amount != 0)
                pixel[c] = Shift(pixel[c], d > 0 ? 0 : 1, std::min(amount, KVLookupData::kWideTableWidth));
        }
    }
}

}  // namespace plain

// Both forms of the colour model against the plain formula, for a batch
// of pixels (a multiple of the block size).
template <class Sample>
void ExpectSameHSB(const std::vector<std::array<Sample, 3>>& pixels)
{
    constexpr int block = KVColourModel::kBlockPixels;
    // The full-scale value the block form is told to use; it must agree with the scale in the
    // plain formula for this sample type.
    constexpr int top = sizeof(Sample) == 1 ? 255 : 32768;
    // The loop below reads whole blocks, so a partial last block would run past the end of the
    // vector.
    ASSERT_EQ(pixels.size() % block, 0u);
    for (size_t first = 0; first < pixels.size(); first += block) {
        KVColourModel::Block rgb;
        KVColourModel::Block hsb;
        for (int i = 0; i < block; ++i)
            for (int c = 0; c < 3; ++c)
                rgb.plane[c][i] = pixels[first + static_cast<size_t>(i)][static_cast<size_t>(c)];
        KVColourModel::RGBtoHSB(rgb, top, hsb);
        for (int i = 0; i < block; ++i) {
            const std::array<Sample, 3>& p = pixels[first + static_cast<size_t>(i)];
            int expected[3];
            plain::RGBtoHSB(p.data(), expected);
            int one[3];
            KVColourModel::RGBtoHSB(p.data(), one);
            for (int c = 0; c < 3; ++c) {
                // Stops at the first mismatch, as a broken formula could otherwise report millions
                // of them.
                ASSERT_EQ(hsb.plane[c][i], expected[c]) << "channel " << c << " of " << p[0] << "," << p[1] << ","
                                                        << p[2] << " (block)";
                ASSERT_EQ(one[c], expected[c]) << "channel " << c << " of " << p[0] << "," << p[1] << "," << p[2];
            }
        }
    }
}

// 16-bit colours where the hue and saturation roundings are closest to
// their ties, the edges of the range and above it, greys and near-greys,
// and a dense random sampling; padded to whole blocks.
std::vector<std::array<uint16_t, 3>> SixteenBitColours()
{
    std::vector<std::array<uint16_t, 3>> pixels;
    const uint16_t edges[] = {0, 1, 2, 3, 127, 128, 129, 255, 256, 257, 16383, 16384, 16385,
                              32640, 32767, 32768, 32769, 40000, 65534, 65535};
    for (uint16_t r : edges)
        for (uint16_t g : edges)
            for (uint16_t b : edges)
                pixels.push_back({r, g, b});
    // A hue of k + 0.5 exactly: a rise of delta / 120 (odd multiples).
    for (int delta = 120; delta <= 32760; delta += 120)
        for (int k = 1; k < 120; k += 2) {
            // The hue offset is rise * 60 / delta = k / 2. With delta 240 and k 3 the rise is 6
            // and the offset 1.5.
            const int rise = delta / 120 * k;
            // Keeps the minimum at 500 while there is room below white; for the largest deltas the
            // maximum stays at 32768 and the minimum shrinks, down to 8 for 32760.
            const int max = std::min(32768, delta + 500);
            const int min = max - delta;
            // The same rise in the three hue branches: for k = 3 the hues are 1.5, 118.5 and
            // 238.5.
            pixels.push_back({static_cast<uint16_t>(max), static_cast<uint16_t>(min + rise), static_cast<uint16_t>(min)});
            pixels.push_back({static_cast<uint16_t>(min + rise), static_cast<uint16_t>(max), static_cast<uint16_t>(min)});
            pixels.push_back({static_cast<uint16_t>(min), static_cast<uint16_t>(min + rise), static_cast<uint16_t>(max)});
        }
    // A saturation of k + 0.5 percent: min / max = (199 - 2k) / 200.
    for (int m = 200; m <= 32768; m += 200)
        for (int k = 0; k < 100; ++k)
            pixels.push_back({static_cast<uint16_t>(m), static_cast<uint16_t>(m / 200 * (199 - 2 * k)),
                              static_cast<uint16_t>(m / 2)});
    // Fixed seed, so a failure repeats on the next run with the same standard library.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> level(0, 32768);
    std::uniform_int_distribution<int> nudge(-3, 3);
    std::uniform_int_distribution<int> beyond(0, 65535);
    for (int i = 0; i < 1 << 21; ++i) {
        const int v = level(random);
        // Each call draws a new nudge around the one level v, so the three channels are at most 6
        // apart and the hue rests on a very small delta.
        const auto near = [&] { return static_cast<uint16_t>(std::clamp(v + nudge(random), 0, 32768)); };
        pixels.push_back({static_cast<uint16_t>(level(random)), static_cast<uint16_t>(level(random)),
                          static_cast<uint16_t>(level(random))});
        pixels.push_back({near(), near(), near()});
        if (i % 16 == 0)
            pixels.push_back({static_cast<uint16_t>(beyond(random)), static_cast<uint16_t>(beyond(random)),
                              static_cast<uint16_t>(beyond(random))});
    }
    // White fills the last block, as ExpectSameHSB accepts whole blocks only.
    while (pixels.size() % KVColourModel::kBlockPixels != 0)
        pixels.push_back({32768, 32768, 32768});
    return pixels;
}

// Walks the colour cube one red level at a time, 65536 colours a batch, with green in the high
// byte of i and blue in the low one.
TEST(EffectsSkinStage, EveryEightBitColourHasThePlainFormulasHSB)
{
    std::vector<std::array<uint8_t, 3>> pixels(1 << 16);
    for (int r = 0; r < 256; ++r) {
        for (int i = 0; i < 1 << 16; ++i)
            pixels[static_cast<size_t>(i)] = {static_cast<uint8_t>(r), static_cast<uint8_t>(i >> 8),
                                              static_cast<uint8_t>(i)};
        ExpectSameHSB(pixels);
        // A failed ASSERT returns from the helper only, so the loop has to stop itself.
        if (HasFatalFailure())
            return;
    }
}

TEST(EffectsSkinStage, SixteenBitColoursHaveThePlainFormulasHSB)
{
    ExpectSameHSB(SixteenBitColours());
}

TEST(EffectsSkinStage, BlockLikenessIsOneLessThePlainDifference)
{
    // Includes references on both sides of the hue's wrap, at 355 and 5, and saturations at both
    // ends of the range.
    const int references[][3] = {{23, 40, 78}, {355, 60, 50}, {180, 0, 100}, {5, 100, 0}};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> hue(0, 360);
    std::uniform_int_distribution<int> percent(0, 100);
    for (const auto& reference : references) {
        for (int round = 0; round < 2000; ++round) {
            KVColourModel::Block hsb;
            for (int i = 0; i < KVColourModel::kBlockPixels; ++i)
                hsb.plane[0][i] = hue(random), hsb.plane[1][i] = percent(random), hsb.plane[2][i] = percent(random);
            float likeness[KVColourModel::kBlockPixels];
            KVColourModel::Likeness(reference, hsb, likeness);
            for (int i = 0; i < KVColourModel::kBlockPixels; ++i) {
                const int pixel[3] = {hsb.plane[0][i], hsb.plane[1][i], hsb.plane[2][i]};
                // Exact float equality, with no tolerance: the block form must round just as the
                // plain one does. Likeness is not clamped; a hue 180 degrees away gives 1 - 4.32 =
                // -3.32.
                ASSERT_EQ(likeness[i], 1.0f - plain::GetColorDifference(reference, pixel));
                ASSERT_EQ(KVColourModel::GetColorDifference(reference, pixel),
                          plain::GetColorDifference(reference, pixel));
            }
        }
    }
}

// Skin settings alone (no tables, no other stage): a sampled skin colour,
// one near the hue's wrap, and full differences of both signs.
std::vector<KVEffectsColourSettings> SkinSettings()
{
    std::vector<KVEffectsColourSettings> all;
    // Three reference values, then three channel differences. A difference of 0 leaves its channel
    // alone, and one of 1 or -1 survives the truncation only where the weight is exactly 1.
    const int cases[][6] = {
        {23, 40, 78, 12, -6, 0}, {355, 60, 50, -100, 100, 45}, {120, 10, 20, 1, -1, 100}};
    for (const auto& c : cases) {
        KVEffectsColourSettings s;
        s.skin = true;
        for (int i = 0; i < 3; ++i)
            s.skinReference[i] = c[i], s.skinDifference[i] = c[3 + i];
        all.push_back(s);
    }
    return all;
}

template <class Sample>
void ExpectPlainSkinRows(const KVEffectsColourSettings& settings, const std::vector<Sample>& in, int pixels,
                         int planes)
{
    // The plain side also works from the Effective() settings, and it writes the first three
    // samples only, leaving a fourth plane as it was.
    ExpectRowsAsPlainPixels(settings, in, pixels, planes,
                            [&](Sample* p) { plain::SkinPixel(settings.Effective(), p); });
}

TEST(EffectsSkinStage, EveryEightBitColourIsShiftedAsThePlainFormulaShiftsIt)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    ASSERT_TRUE(KVLookupData::IsLoaded());
    // 2^22 bytes, which is 1048576 pixels or 256 rows of 4096.
    std::vector<uint8_t> in(size_t{1} << 24 << 2 >> 4);  // a sixteenth of the cube, four planes
    for (const KVEffectsColourSettings& settings : SkinSettings()) {
        for (int part = 0; part < 16; ++part) {
            for (size_t i = 0; i < in.size() / 4; ++i) {
                // The part supplies the top four bits of red and i the other 20 bits, so the 16
                // parts together cover each colour once: part 1 starts at red 16.
                const uint32_t colour = static_cast<uint32_t>(part) << 20 | static_cast<uint32_t>(i);
                in[4 * i] = static_cast<uint8_t>(colour >> 16);
                in[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
                in[4 * i + 2] = static_cast<uint8_t>(colour);
                // A changing fourth sample, so that a write to that plane would show.
                in[4 * i + 3] = static_cast<uint8_t>(i * 7);
            }
            ExpectPlainSkinRows<uint8_t>(settings, in, 4096, 4);  // whole blocks
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(EffectsSkinStage, SixteenBitRowsAreShiftedAsThePlainFormulaShiftsThem)
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    ASSERT_TRUE(KVLookupData::IsLoaded());
    // Built once for all the settings and row lengths, as it holds over four million colours.
    const std::vector<std::array<uint16_t, 3>> colours = SixteenBitColours();
    // Row lengths that end in short blocks, with and without a fourth plane.
    const int lengths[][2] = {{1, 3}, {63, 4}, {65, 3}, {999, 3}, {1000, 4}};
    for (const KVEffectsColourSettings& settings : SkinSettings()) {
        for (const auto& [pixels, planes] : lengths) {
            ExpectPlainSkinRows<uint16_t>(settings, EffectsImages::ColourRows(colours, pixels, planes, 600000), pixels,
                                          planes);
            if (HasFatalFailure())
                return;
        }
    }
}

}  // namespace
