/*
 * Checks the colour lookup table made from a source profile and a display profile, and the choice
 * of the display profile itself. The table tests pass profile bytes and a grid size to Generate,
 * then read the returned RGBA bytes directly. The display profile tests share a fixture, because
 * the chosen path and the DISPLAY variable belong to the whole process and have to be put back
 * after each test. Tests that look for a log message clear the log first, so that what they find
 * was written by their own calls.
 */
#include "ZarvelICCLookupTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelDisplayProfile.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "support/TestProfiles.h"

namespace {

using test_profiles::Space;

// Grid point i of n on one axis, as 8 bits.
int GridLevel(int i, int n) { return (i * 255 + (n - 1) / 2) / (n - 1); }

// With equal profiles the conversion cancels out, so each grid point has to come back as its own
// coordinates. For n = 17, GridLevel(8, 17) is (8 * 255 + 8) / 16 = 128.
TEST(ICCLookupTable, TheSameProfileOnBothSidesIsTheIdentityGrid)
{
    const std::vector<uint8_t> profile = test_profiles::Bytes(Space::kAdobeLike);
    std::vector<uint8_t> table;
    ASSERT_EQ(ZarvelICCLookupTable::Generate(profile.data(), profile.size(), profile, 17, table), 0);
    ASSERT_EQ(table.size(), 17u * 17 * 17 * 4);
    int worst = 0;
    for (int b = 0; b < 17; ++b)
        for (int g = 0; g < 17; ++g)
            for (int r = 0; r < 17; ++r) {
                // Blue is the slowest index and red the fastest, with four bytes a texel: (r, g,
                // b) = (1, 2, 0) starts at byte (2 * 17 + 1) * 4 = 140.
                const size_t at = static_cast<size_t>(((b * 17 + g) * 17 + r) * 4);
                worst = std::max({worst, std::abs(table[at] - GridLevel(r, 17)),
                                  std::abs(table[at + 1] - GridLevel(g, 17)), std::abs(table[at + 2] - GridLevel(b, 17))});
                ASSERT_EQ(table[at + 3], 255);
            }
    // One step of rounding is allowed, since the values go through the profile's curves and back.
    EXPECT_LE(worst, 1);
}

TEST(ICCLookupTable, RedRunsFastestThenGreenThenBlue)
{
    const std::vector<uint8_t> profile = test_profiles::Bytes(Space::kSRGB);
    std::vector<uint8_t> table;
    // Two points per axis leave just the eight corners of the colour cube, whose values are
    // exactly 0 or 255, so no tolerance is needed.
    ASSERT_EQ(ZarvelICCLookupTable::Generate(profile.data(), profile.size(), profile, 2, table), 0);
    // Grid points (r, g, b) in {0, 1}: texel 1 is red, 2 green, 4 blue.
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 4, table.begin() + 8), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 8, table.begin() + 12), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 16, table.begin() + 20), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(ICCLookupTable, UnreadableOrNonRGBProfilesAndBadGridsAreRefused)
{
    ScopedTestHome home;
    const std::vector<uint8_t> srgb = test_profiles::Bytes(Space::kSRGB);
    std::vector<uint8_t> table;
    const std::vector<uint8_t> junk(300, 0x5A);
    EXPECT_EQ(ZarvelICCLookupTable::Generate(junk.data(), junk.size(), srgb, 32, table), kZarvelBadArgument);
    EXPECT_EQ(ZarvelICCLookupTable::Generate(nullptr, 0, srgb, 32, table), kZarvelBadArgument);
    // The profile is good here, so the refusal can come only from the grid size: 1 is too small
    // and 257 too large.
    EXPECT_EQ(ZarvelICCLookupTable::Generate(srgb.data(), srgb.size(), srgb, 1, table), kZarvelBadArgument);
    EXPECT_EQ(ZarvelICCLookupTable::Generate(srgb.data(), srgb.size(), srgb, 257, table), kZarvelBadArgument);

    // A Lab profile is well formed and can be opened, so it is refused for its colour space and
    // not as junk.
    const std::vector<uint8_t> labBytes = test_profiles::Save(cmsCreateLab4Profile(nullptr));
    EXPECT_EQ(ZarvelICCLookupTable::Generate(labBytes.data(), labBytes.size(), srgb, 32, table), kZarvelBadArgument);
}

TEST(ICCLookupTable, AnUnusableDisplayProfileFallsBackToSRGB)
{
    ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    const std::vector<uint8_t> adobe = test_profiles::Bytes(Space::kAdobeLike);
    std::vector<uint8_t> fallback;
    std::vector<uint8_t> srgb;
    // The 200 bytes of 1 are no profile, yet Generate still returns 0: a bad display profile costs
    // accuracy, while a bad source profile is an error.
    ASSERT_EQ(ZarvelICCLookupTable::Generate(adobe.data(), adobe.size(), std::vector<uint8_t>(200, 1), 8, fallback), 0);
    ASSERT_EQ(ZarvelICCLookupTable::Generate(adobe.data(), adobe.size(), test_profiles::Bytes(Space::kSRGB), 8, srgb), 0);
    ASSERT_EQ(fallback.size(), srgb.size());
    int worst = 0; // a saved profile may store its curves a little differently
    for (size_t i = 0; i < srgb.size(); ++i)
        worst = std::max(worst, std::abs(fallback[i] - srgb[i]));
    EXPECT_LE(worst, 1);
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("not an RGB profile"), std::string::npos);
}

// The display profile: the chosen file, else X11, else sRGB. DISPLAY is
// cleared so that no colour manager of the machine takes part.
class DisplayProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string before unsetenv, which may invalidate the pointer
        // getenv returned.
        if (const char* display = std::getenv("DISPLAY"))
            savedDisplay = display;
        unsetenv("DISPLAY");
    }
    void TearDown() override
    {
        // The path is set through a static call and outlives the fixture, so it is reset for the
        // tests that follow.
        ZarvelDisplayProfile::SetProfilePath("");
        if (!savedDisplay.empty())
            setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
    ScopedTestHome home;
    std::string savedDisplay;
};

TEST_F(DisplayProfile, TheChosenFileComesFirst)
{
    const std::vector<uint8_t> wide = test_profiles::Bytes(Space::kProPhotoLike);
    const std::string path = home.path() + "/display.icc";
    WriteFileText(path, std::string(wide.begin(), wide.end()));
    ZarvelDisplayProfile::SetProfilePath(path);
    // Starts as a value other than the expected one, so the check below proves that Bytes wrote
    // it.
    ZarvelDisplayProfile::Source source = ZarvelDisplayProfile::Source::kSRGB;
    EXPECT_EQ(ZarvelDisplayProfile::Bytes(&source), wide);
    EXPECT_EQ(source, ZarvelDisplayProfile::Source::kFile);
}

TEST_F(DisplayProfile, WithoutAFileOrAnXDisplayItIsSRGB)
{
    ZarvelDisplayProfile::Source source = ZarvelDisplayProfile::Source::kFile;
    // sRGB is reported through the source value alone, with no profile bytes, so callers have to
    // accept an empty result.
    EXPECT_TRUE(ZarvelDisplayProfile::Bytes(&source).empty());
    EXPECT_EQ(source, ZarvelDisplayProfile::Source::kSRGB);
    EXPECT_TRUE(ZarvelDisplayProfile::FromX11().empty());
}

TEST_F(DisplayProfile, AChosenFileThatCannotBeReadIsLoggedAndSkipped)
{
    ZarvelErrors::ClearErrorLog();
    ZarvelDisplayProfile::SetProfilePath(home.path() + "/missing.icc");
    ZarvelDisplayProfile::Source source = ZarvelDisplayProfile::Source::kFile;
    // An unreadable file is no hard failure: the search goes on as if none had been chosen, and
    // the log is the one trace of it.
    EXPECT_TRUE(ZarvelDisplayProfile::Bytes(&source).empty());
    EXPECT_EQ(source, ZarvelDisplayProfile::Source::kSRGB);
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    EXPECT_NE(log.find("cannot read the display profile"), std::string::npos) << log;
}

} // namespace
