/*
 * Checks the engine's static colour helpers on hand-worked values: 8-bit and 16-bit RGB turned
 * into whole-number hue, saturation and brightness, and the distance between two such triples. The
 * tests need no engine object, layer or loaded tables.
 */
#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct HsbCase {
    std::array<uint8_t, 3> rgb;
    std::array<int, 3> hsb;
};

TEST(ProEffectsColour, EightBitToHSB)
{
    // Hue runs in degrees, the other two in percent. For 200, 150, 100 the spread is 100, so hue
    // is 60 x 50 / 100 = 30, saturation 100 / 200 = 50 % and brightness 200 / 255 = 78 %. A hue
    // just below red rounds up to 360 and is not folded to 0.
    const HsbCase cases[] = {
        {{255, 0, 0}, {0, 100, 100}},     {{0, 255, 0}, {120, 100, 100}}, {{0, 0, 255}, {240, 100, 100}},
        {{255, 255, 0}, {60, 100, 100}},  {{255, 0, 1}, {360, 100, 100}}, {{128, 128, 128}, {0, 0, 50}},
        {{0, 0, 0}, {0, 0, 0}},           {{255, 255, 255}, {0, 0, 100}}, {{200, 150, 100}, {30, 50, 78}},
        {{100, 150, 200}, {210, 50, 78}},
    };
    for (const HsbCase& c : cases) {
        std::array<int, 3> hsb{};
        KVProEffects::RGBtoHSB(c.rgb.data(), hsb.data());
        EXPECT_EQ(hsb, c.hsb) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
    }
}

TEST(ProEffectsColour, SixteenBitUsesTheHostRange)
{
    const std::array<uint16_t, 3> red{32768, 0, 0};
    std::array<int, 3> hsb{};
    KVProEffects::RGBtoHSB(red.data(), hsb.data());
    EXPECT_EQ(hsb, (std::array<int, 3>{0, 100, 100}));

    const std::array<uint16_t, 3> half{25600, 19200, 12800};  // 200, 150, 100 times 128
    KVProEffects::RGBtoHSB(half.data(), hsb.data());
    EXPECT_EQ(hsb, (std::array<int, 3>{30, 50, 78}));

    // Beyond the host's range the results still stay in theirs.
    const std::array<uint16_t, 3> over{65535, 65535, 0};
    KVProEffects::RGBtoHSB(over.data(), hsb.data());
    EXPECT_EQ(hsb, (std::array<int, 3>{60, 100, 100}));
}

TEST(ProEffectsColour, DifferenceWrapsHueAround)
{
    // From 350 to 10 is 20 degrees across zero, the same step as from 10 to 30.
    const int a[3] = {350, 40, 60};
    const int b[3] = {10, 40, 60};
    const int c[3] = {30, 40, 60};
    EXPECT_FLOAT_EQ(KVProEffects::GetColorDifference(a, b), 0.16f / 3.0f);
    EXPECT_FLOAT_EQ(KVProEffects::GetColorDifference(a, b), KVProEffects::GetColorDifference(b, c));
    EXPECT_EQ(KVProEffects::GetColorDifference(a, a), 0.0f);
    const int far[3] = {170, 90, 0};
    EXPECT_GT(KVProEffects::GetColorDifference(a, far), 1.0f);
    const int brighter[3] = {350, 40, 120};
    EXPECT_FLOAT_EQ(KVProEffects::GetColorDifference(a, brighter), 1.0f / 3.0f);
}

}  // namespace
