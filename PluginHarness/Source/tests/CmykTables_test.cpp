// The host's RGB <-> CMYK tables: the lookup rule, the host's fixed rows
// and the conversions sampled from each CMYK profile the host may use.
// CMYK components run from 0 (full ink) to 255 (no ink).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "CmykProfile.h"
#include "CmykTables.h"

namespace {

using Rgb = std::array<uint8_t, 3>;
using Cmyk = std::array<uint8_t, 4>;

Cmyk ToCmyk(const CmykTables& tables, const Rgb& rgb)
{
    Cmyk cmyk{};
    tables.RgbToCmyk(rgb.data(), cmyk.data());
    return cmyk;
}

Rgb ToRgb(const CmykTables& tables, const Cmyk& cmyk)
{
    Rgb rgb{};
    tables.CmykToRgb(cmyk.data(), rgb.data());
    return rgb;
}

TEST(CmykTables, LookupInterpolatesTheGridAndCutsToAWholeNumber)
{
    // Each RGB grid entry's cyan is its red grid index: between two points
    // the weights count, v = 255 uses the last cell with all the weight on
    // its high point.
    CmykTables tables;
    for (size_t i = 0; i < tables.gRgb2Cmyk.size() / 4; ++i)
        tables.gRgb2Cmyk[i * 4] = static_cast<uint8_t>(i / 36 * 10);
    struct Case {
        uint8_t red, cyan;
    };
    const Case cases[] = {{0, 0}, {25, 4}, {51, 10}, {76, 14}, {254, 49}, {255, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(ToCmyk(tables, {c.red, 9, 200})[0], c.cyan) << int(c.red);
}

struct ProfileCase {
    const char* name;
    LcmsProfile (*open)();
};

class CmykTablesOfProfile : public ::testing::TestWithParam<ProfileCase> {
protected:
    void SetUp() override
    {
        profile = GetParam().open();
        ASSERT_TRUE(profile);
        tables = CmykTables::Build(profile.get());
        ASSERT_TRUE(tables.built);
    }
    LcmsProfile profile;
    CmykTables tables;
};

TEST_P(CmykTablesOfProfile, KeepTheHostsFixedRows)
{
    struct Row {
        Rgb rgb;
        Cmyk cmyk;
    };
    const Row fromRgb[] = {
        {{255, 255, 255}, {255, 255, 255, 255}}, {{0, 0, 0}, {88, 121, 124, 0}},
        {{255, 0, 0}, {255, 23, 0, 255}},        {{0, 255, 0}, {66, 255, 10, 255}},
        {{0, 0, 255}, {32, 39, 255, 255}},
    };
    for (const Row& row : fromRgb)
        EXPECT_EQ(ToCmyk(tables, row.rgb), row.cmyk) << int(row.rgb[0]) << "," << int(row.rgb[1]);
    const Row toRgb[] = {
        {{255, 255, 255}, {255, 255, 255, 255}}, {{0, 0, 0}, {0, 0, 0, 0}}, {{33, 24, 32}, {0, 0, 0, 255}},
    };
    for (const Row& row : toRgb)
        EXPECT_EQ(ToRgb(tables, row.cmyk), row.rgb) << int(row.cmyk[3]);
}

TEST_P(CmykTablesOfProfile, ColoursBetweenTheFixedRowsArePlausible)
{
    // Near white: next to no ink. Near black: black ink carries it.
    for (uint8_t ink : ToCmyk(tables, {250, 250, 250}))
        EXPECT_GE(ink, 235);
    EXPECT_LE(ToCmyk(tables, {20, 20, 20})[3], 80);
    // A strong red: magenta and yellow, next to no cyan; a press cyan and
    // a press yellow (from the profile alone) mostly their own ink.
    const Cmyk red = ToCmyk(tables, {230, 20, 20});
    EXPECT_GE(red[0], 200);
    EXPECT_LE(std::max(red[1], red[2]), 80);
    const Cmyk cyan = ToCmyk(tables, {0, 160, 224});
    EXPECT_LE(cyan[0], 80);
    EXPECT_GE(std::min(cyan[1], cyan[2]), 140);
    const Cmyk yellow = ToCmyk(tables, {255, 240, 0});
    EXPECT_LE(yellow[2], 30);
    EXPECT_GE(std::min(yellow[0], yellow[1]), 220);
    // Inks alone print their colour.
    const Rgb magentaInk = ToRgb(tables, {255, 0, 255, 255});
    EXPECT_GE(magentaInk[0], 150);
    EXPECT_LE(magentaInk[1], 90);
    // Mid grey stays grey.
    const Rgb grey = ToRgb(tables, ToCmyk(tables, {128, 128, 128}));
    EXPECT_LE(*std::max_element(grey.begin(), grey.end()) - *std::min_element(grey.begin(), grey.end()), 6);
}

// Muted colours the press prints (LittleCMS's own round trip through the
// profile comes back within 3 levels) come back through the two 6-point
// tables within 16 levels a channel: the grids interpolate linearly
// between points 51 apart. Measured: at most 15 with the standard profile,
// 13 with the synthetic one.
TEST_P(CmykTablesOfProfile, RoundTripsMutedColoursThePressPrints)
{
    constexpr int kBound = 16;
    constexpr int kPrinted = 3;
    const LcmsProfile srgb(cmsCreate_sRGBProfile());
    constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION;
    const LcmsTransform toCmyk(cmsCreateTransform(srgb.get(), TYPE_RGB_8, profile.get(), TYPE_CMYK_8_REV,
                                                  INTENT_RELATIVE_COLORIMETRIC, kFlags));
    const LcmsTransform toRgb(cmsCreateTransform(profile.get(), TYPE_CMYK_8_REV, srgb.get(), TYPE_RGB_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, kFlags));
    ASSERT_TRUE(toCmyk && toRgb);
    auto farthest = [](const Rgb& a, const Rgb& b) {
        int d = 0;
        for (int i = 0; i < 3; ++i)
            d = std::max(d, std::abs(a[i] - b[i]));
        return d;
    };
    int worst = 0, tried = 0;
    Rgb worstColour{};
    for (int r = 48; r <= 224; r += 8)
        for (int g = 48; g <= 224; g += 8)
            for (int b = 48; b <= 224; b += 8) {
                if (std::max({r, g, b}) - std::min({r, g, b}) > 64)
                    continue;
                const Rgb rgb{uint8_t(r), uint8_t(g), uint8_t(b)};
                Cmyk printed{};
                Rgb seen{};
                cmsDoTransform(toCmyk.get(), rgb.data(), printed.data(), 1);
                cmsDoTransform(toRgb.get(), printed.data(), seen.data(), 1);
                if (farthest(seen, rgb) > kPrinted)
                    continue;
                ++tried;
                const int error = farthest(ToRgb(tables, ToCmyk(tables, rgb)), rgb);
                if (error > worst) {
                    worst = error;
                    worstColour = rgb;
                }
            }
    EXPECT_GT(tried, 1000);
    EXPECT_LE(worst, kBound) << int(worstColour[0]) << "," << int(worstColour[1]) << "," << int(worstColour[2]);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CmykTablesOfProfile,
                         ::testing::Values(ProfileCase{"Standard", CmykProfile::Standard},
                                           ProfileCase{"Synthetic", CmykProfile::Synthetic}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string DescriptionOf(void* profile)
{
    char text[128] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    return text;
}

// The setup installs the free press profile: the host takes it over the
// one it can build.
TEST(CmykProfile, TheStandardPressIsTheInstalledProfile)
{
    const LcmsProfile installed = CmykProfile::FromFile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    ASSERT_TRUE(installed);
    const LcmsProfile standard = CmykProfile::Standard();
    const LcmsProfile synthetic = CmykProfile::Synthetic();
    ASSERT_TRUE(standard && synthetic);
    EXPECT_EQ(DescriptionOf(standard.get()), DescriptionOf(installed.get()));
    EXPECT_NE(DescriptionOf(standard.get()), DescriptionOf(synthetic.get()));
    EXPECT_EQ(cmsGetDeviceClass(synthetic.get()), cmsSigOutputClass);
}

TEST(CmykProfile, OnlyCmykProfileFilesAreTaken)
{
    EXPECT_FALSE(CmykProfile::FromFile("/nonexistent/press.icc"));
    // An RGB profile file is not a press.
    EXPECT_FALSE(CmykProfile::FromFile("/usr/share/color/icc/ghostscript/srgb.icc"));
    EXPECT_FALSE(CmykTables::Build(nullptr).built);
    const LcmsProfile srgb(cmsCreate_sRGBProfile());
    EXPECT_FALSE(CmykTables::Build(srgb.get()).built);
}

}  // namespace
