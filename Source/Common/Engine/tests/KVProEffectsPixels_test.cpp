/*
 * Checks the pixel arithmetic behind the effects, stage by stage on hand-worked values and then as
 * a whole row. The vibrance and grey purity helpers work in place on three channels; the colour
 * pass chains the map tables, a middle stage and the punch table; the detail pass combines an
 * original row with its blurred one. 8-bit samples run to 255 and 16-bit ones to 32768, so
 * expected values scale by that range.
 */
#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "KVEffectsColourPass.h"
#include "KVEffectsDetailPass.h"
#include "KVLookupData.h"
#include "KVSharpenKernel.h"

namespace {

template <class Sample>
using Pixel = std::array<Sample, 3>;

template <class Sample>
Pixel<Sample> Vibrance(Pixel<Sample> p, int amount)
{
    KVProEffects::_Saturation(p[0], p[1], p[2], static_cast<int8_t>(amount));
    return p;
}

TEST(ProEffectsPixels, VibranceDownByAHundredCollapsesToTheMidpoint)
{
    const Pixel<uint8_t> cases8[] = {{10, 200, 90}, {255, 0, 128}, {3, 4, 5}, {77, 77, 200}};
    for (const auto& p : cases8) {
        const int mid = (std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) >> 1;
        EXPECT_EQ(Vibrance(p, -100), (Pixel<uint8_t>{uint8_t(mid), uint8_t(mid), uint8_t(mid)}));
    }
    const Pixel<uint16_t> p16{32768, 1000, 20000};
    EXPECT_EQ(Vibrance(p16, -100), (Pixel<uint16_t>{16884, 16884, 16884}));
}

TEST(ProEffectsPixels, VibranceUpSpreadsAboutTheMiddleButSparesClippedAndGreyPixels)
{
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{0, 100, 200}, 50), (Pixel<uint8_t>{0, 100, 200}));
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{255, 100, 20}, 50), (Pixel<uint8_t>{255, 100, 20}));
    EXPECT_EQ(Vibrance(Pixel<uint16_t>{32768, 100, 20}, 50), (Pixel<uint16_t>{32768, 100, 20}));
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{90, 90, 90}, 50), (Pixel<uint8_t>{90, 90, 90}));
    // d = 100, s = 50 x min(50, min(60, 95)) / 100 = 25: the middle keeps its place.
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{60, 110, 160}, 50), (Pixel<uint8_t>{35, 110, 185}));
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{160, 60, 110}, 50), (Pixel<uint8_t>{185, 35, 110}));
}

TEST(ProEffectsPixels, SmallAmountsStillAct)
{
    // The midpoint is 125, and each distance shrinks by 3 percent, fraction dropped: 75 gives 2,
    // so 50 becomes 52 and 200 becomes 198, while 25 gives 0 and 100 stays.
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{50, 100, 200}, -3), (Pixel<uint8_t>{52, 100, 198}));
    // The spread is 2 x 50 / 100 = 1, making the ends 49 and 201; the middle is 49 + 50 x 152 /
    // 150 = 99.67, cut to 99.
    EXPECT_EQ(Vibrance(Pixel<uint8_t>{50, 100, 200}, 2), (Pixel<uint8_t>{49, 99, 201}));
    Pixel<uint16_t> grey{10000, 10640, 11000};
    // The threshold is ten 8-bit levels at 128 steps each. With an amount of only 3 the pull is
    // slight, so just its direction is checked.
    KVProEffects::_GrayPurity(grey[0], grey[1], grey[2], 3, 10 * 128);
    EXPECT_GT(grey[0], 10000);
    EXPECT_LT(grey[2], 11000);
}

TEST(ProEffectsPixels, GrayPurityDrawsCloseChannelsTogether)
{
    struct Case {
        Pixel<uint8_t> in;
        int amount, threshold;
        Pixel<uint8_t> out;
    };
    // The second and third rows show that a zero amount or a zero threshold leaves the pixel as it
    // was; the last shuffles the channels of the first.
    const Case cases[] = {
        {{100, 110, 120}, 100, 30, {107, 110, 113}},  // lo + 10 x 21 / 30, hi - 10 x 21 / 30
        {{100, 110, 120}, 0, 30, {100, 110, 120}},
        {{100, 110, 120}, 100, 0, {100, 110, 120}},
        {{100, 110, 200}, 100, 20, {103, 110, 200}},  // the far channel is left
        {{120, 100, 110}, 100, 30, {113, 107, 110}},
    };
    for (const Case& c : cases) {
        Pixel<uint8_t> p = c.in;
        KVProEffects::_GrayPurity(p[0], p[1], p[2], static_cast<uint8_t>(c.amount), static_cast<uint8_t>(c.threshold));
        EXPECT_EQ(p, c.out) << int(c.in[0]) << " " << c.amount << " " << c.threshold;
    }
}

TEST(ProEffectsPixels, SixteenBitSamplesInterpolateTheEightBitTables)
{
    std::array<uint8_t, 256> identity{};
    std::array<uint8_t, 256> shifted{};
    for (int i = 0; i < 256; ++i) {
        identity[i] = static_cast<uint8_t>(i);
        shifted[i] = static_cast<uint8_t>(std::min(i + 10, 255));
    }
    // Runs through both ends of the range, so an identity table must give back every 16-bit value
    // exactly.
    for (int v = 0; v <= 32768; ++v)
        ASSERT_EQ(KVEffectsPixel::Interpolate16(identity.data(), 1, v), v);
    EXPECT_EQ(KVEffectsPixel::Interpolate16(shifted.data(), 1, 32768), 32768);
    // Level 0 maps to level 10, and 10 x 32768 / 255 is 1285; adding 127 rounds the division to
    // nearest.
    EXPECT_EQ(KVEffectsPixel::Interpolate16(shifted.data(), 1, 0), (10 * 32768 + 127) / 255);
    // Half-way between levels 100 and 101 lies half-way between 110 and 111.
    const int between = (100 * 32768 + 32768 / 2 + 127) / 255;
    const int expected = KVEffectsPixel::Interpolate16(shifted.data(), 1, between);
    EXPECT_GT(expected, (110 * 32768) / 255);
    EXPECT_LT(expected, (111 * 32768) / 255);
}

// The row pass with its separate loops and folded tables against each
// stage applied to one pixel after another.
template <class Sample>
void CheckRowAgainstPlainPixels()
{
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    constexpr int top = KVEffectsColourPass<Sample>::kTop;
    std::mt19937 random(99);
    std::array<std::array<uint8_t, 256>, 3> maps{};
    std::array<uint8_t, 256> punch{};
    for (int i = 0; i < 256; ++i) {
        // The red map clips from 227 up, green is the identity, blue lifts black to 32, and the
        // punch table jumps from 111 to 144 between levels 127 and 128, so clipping, offsets and
        // steps are all covered.
        maps[0][i] = static_cast<uint8_t>(std::min(255, i * 9 / 8));
        maps[1][i] = static_cast<uint8_t>(i);
        maps[2][i] = static_cast<uint8_t>(255 - (255 - i) * 7 / 8);
        punch[i] = static_cast<uint8_t>(i < 128 ? i * 7 / 8 : 255 - (255 - i) * 7 / 8);
    }
    KVEffectsColourSettings settings;
    for (int c = 0; c < 3; ++c)
        settings.map[c] = maps[c].data();
    settings.punch = punch.data();
    // First with skin, grey purity and vibrance off, so the maps lead straight into the punch
    // table, then with all three on between them.
    for (const bool middle : {false, true}) {
        settings.skin = middle;
        settings.skinReference[0] = 20, settings.skinReference[1] = 40, settings.skinReference[2] = 70;
        settings.skinDifference[0] = 30, settings.skinDifference[1] = -20;
        settings.grayAmount = middle ? 50 : 0;
        settings.grayThreshold = 25;
        settings.vibrance = middle ? 35 : 0;
        const KVEffectsColourPass<Sample> pass(settings);
        std::uniform_int_distribution<int> level(0, top);
        // 999 pixels of four samples; the fourth is not a colour and must come out as it went in.
        std::vector<Sample> in(4 * 999);
        for (Sample& v : in)
            v = static_cast<Sample>(level(random));
        std::vector<Sample> out(in.size());
        pass.Row(in.data(), out.data(), 999, 4);
        std::vector<Sample> inPlace = in;  // a row may be its own output
        pass.Row(inPlace.data(), inPlace.data(), 999, 4);
        ASSERT_EQ(inPlace, out) << "middle " << middle;
        for (size_t i = 0; i < in.size(); i += 4) {
            Sample p[3];
            for (int c = 0; c < 3; ++c) {
                // An 8-bit sample indexes its table directly; a 16-bit one can fall between
                // entries and is interpolated.
                if constexpr (sizeof(Sample) == 1)
                    p[c] = maps[c][in[i + c]];
                else
                    p[c] = KVEffectsPixel::Interpolate16(maps[c].data(), 1, in[i + c]);
            }
            pass.SkinPixel(p);
            for (int c = 0; c < 3; ++c) {
                if constexpr (sizeof(Sample) == 1)
                    p[c] = punch[p[c]];
                else
                    p[c] = KVEffectsPixel::Interpolate16(punch.data(), 1, p[c]);
                ASSERT_EQ(out[i + c], p[c]) << "pixel " << i / 4 << " channel " << c << " middle " << middle;
            }
            ASSERT_EQ(out[i + 3], in[i + 3]);
        }
    }
}

TEST(ProEffectsPixels, RowPassEqualsPlainPixelByPixelStages8) { CheckRowAgainstPlainPixels<uint8_t>(); }
TEST(ProEffectsPixels, RowPassEqualsPlainPixelByPixelStages16) { CheckRowAgainstPlainPixels<uint16_t>(); }

TEST(ProEffectsPixels, ShadowProtectionSparesDarkPixelsAndRampsFromTwentyFive)
{
    KVEffectsDetailSettings settings;
    settings.sharpening = 100;
    settings.protectShadows = true;
    const KVEffectsDetailPass<uint8_t> pass(settings, KVSharpenKernel());
    ASSERT_TRUE(pass.Sharpens());
    struct Case {
        uint8_t level;  // grey p, blurred to p - 20
        int expected;
    };
    // Brightness 20 and 24 untouched; 40 gets weight (40 - 25) / 30 = 0.5;
    // 60 the full weight 1; 90 fades out towards 100: (100 - 90) / 30.
    const Case cases[] = {{51, 51}, {61, 61}, {102, 112}, {153, 173}, {230, 237}};
    for (const Case& c : cases) {
        const uint8_t p[3] = {c.level, c.level, c.level};
        // The blurred value is supplied rather than computed, so the sharpening term is 20 at full
        // weight: level 102 gains 0.5 x 20 = 10, and 230 gains 20 / 3, rounded to 7.
        const uint8_t q[3] = {uint8_t(c.level - 20), uint8_t(c.level - 20), uint8_t(c.level - 20)};
        uint8_t out[3];
        pass.SharpenRow(p, q, out, 1, 3);
        EXPECT_EQ(out[1], c.expected) << int(c.level);
    }
}

TEST(ProEffectsPixels, ClarityLeavesBlackAlone)
{
    KVEffectsDetailSettings settings;
    settings.clarity = 100;
    const KVEffectsDetailPass<uint16_t> pass(settings, nullptr);
    const uint16_t original[6] = {0, 0, 0, 1000, 2000, 3000};
    const uint16_t blurred[6] = {500, 500, 500, 1500, 1500, 1500};
    uint16_t out[6];
    // Full clarity gives 2 x original - blurred: 2 x 1000 - 1500 = 500, and likewise 2500 and
    // 4500. The black pixel stays 0 although its surroundings are at 500.
    pass.ClarityRow(original, blurred, out, 2, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 500);
    EXPECT_EQ(out[4], 2500);
    EXPECT_EQ(out[5], 4500);
}

}  // namespace
