/*
 * Checks how KVProEffects turns settings into three 256-entry level maps, in red, green, blue
 * order, and how its punch curve reshapes such maps. Most tests fill a ProStateData, run it
 * through Build and compare the result with a column read straight from the loaded lookup tables,
 * so expected values follow the resource data instead of being written out here. The lookup tables
 * are global and loaded once for the suite, while the effects object belongs to a single test.
 * Curve tables and cast values are kept in that object, so they have to be set before Build is
 * called.
 */
#include "KVProEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "KVLookupData.h"
#include "ZarvelTexLayer.h"

namespace {

using Table = std::array<uint8_t, 256>;

// Maps each level to itself, the expected result wherever settings must change nothing.
Table Identity()
{
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(i);
    return t;
}

class ProEffectsTables : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A test that unloads the tables must load them
    // again, because later tests read the same globals.
    static void SetUpTestSuite() { KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES); }

    // The three map tables of settings, built with a cleared range.
    std::array<Table, 3> Build(ProStateData settings)
    {
        tagDynamicRange range;
        std::array<Table, 3> out{};
        effects.GenerateMapTable(settings, range, out[0].data(), out[1].data(), out[2].data());
        return out;
    }

    // Extracts the map for one adjustment strength. The lookup is laid out by level, with one
    // column per amount starting at 1: amount 20 reads column 19, so level 3 comes from index 3 *
    // width + 19. Amount 0 has no column, so callers must pass at least 1.
    static Table Through(const uint8_t* lookup, int width, int amount)
    {
        Table t{};
        for (int i = 0; i < 256; ++i)
            t[i] = lookup[i * width + amount - 1];
        return t;
    }

    // GoogleTest creates a new fixture for each test, so curves, cast values and the valid flag
    // don't leak between tests. Within one test, successive Build calls share this object.
    KVProEffects effects;
};

// 16-bit pixels interpolate these tables, so a neutral result must be the
// exact identity and leave the map pass off.
TEST_F(ProEffectsTables, SettingsThatMoveNoLevelGiveExactIdentity)
{
    struct Case {
        const char* name;
        void (*set)(ProStateData&);
    };
    const Case cases[] = {
        {"neutral", [](ProStateData&) {}},
        {"cast removal with a neutral cast", [](ProStateData& s) { s.mColorData.mAutoCastRemoval = true; }},
        {"recovery 1, halved to 0", [](ProStateData& s) { s.mToneData.mRecoveryAmount = 1; }},
        {"fill light -1, halved to 0", [](ProStateData& s) { s.mToneData.mFillLightAmount = -1; }},
        {"skin shift faded by 100",
         [](ProStateData& s) {
             // A fade of 100 leaves nothing of either shift: 50 * (100 - 100) / 100 = 0.
             s.mEpiblendData.mRedColorDiff = 50;
             s.mEpiblendData.mBlueColorDiff = -50;
             s.mEpiblendData.mFadeAmount = 100;
         }},
        {"skin shift left to the pixel pass",
         [](ProStateData& s) {
             s.mEpiblendData.mEnableCSO = true;
             s.mEpiblendData.mRedColorDiff = 40;
         }},
        {"per-pixel settings only",
         [](ProStateData& s) {
             s.mColorData.mVibranceAmount = 50;
             s.mToneData.mClarityAmount = 50;
         }},
    };
    for (const Case& c : cases) {
        ProStateData s;
        c.set(s);
        for (const Table& t : Build(s))
            EXPECT_EQ(t, Identity()) << c.name;
        EXPECT_FALSE(effects.IsValidMapTable()) << c.name;
    }
}

TEST_F(ProEffectsTables, CastRemovalUsesEachChannelsThreePointTable)
{
    ProStateData s;
    s.mColorData.mAutoCastRemoval = true;
    // Three values per channel, ordered low, middle, high: red is 10, 120, 240. make3PointLUT
    // takes the middle value last, hence the different argument order below.
    effects.SetCastValues({10, 120, 240, 0, 100, 250, 5, 90, 255});
    const auto tables = Build(s);
    Table red{}, green{};
    make3PointLUT(10, 240, 120, red.data());
    make3PointLUT(0, 250, 100, green.data());
    EXPECT_EQ(tables[0], red);
    EXPECT_EQ(tables[1], green);
    EXPECT_TRUE(effects.IsValidMapTable());
}

TEST_F(ProEffectsTables, RecoveryIsHalvedBeforeTheHighlightTable)
{
    ProStateData s;
    s.mToneData.mRecoveryAmount = 3;
    // An amount of 3 is halved to 1 with the remainder dropped, which selects the first column.
    const Table expected = Through(gHighlightTable[1], KVLookupData::kNarrowTableWidth, 1);
    for (const Table& t : Build(s))
        EXPECT_EQ(t, expected);
}

TEST_F(ProEffectsTables, FillLightDirectionFollowsItsSign)
{
    ProStateData s;
    s.mToneData.mFillLightAmount = 40;
    // The sign picks the table and the halved magnitude picks the column: 40 and -40 both read
    // column amount 20, from table 0 and table 1 respectively.
    EXPECT_EQ(Build(s)[1], Through(gShadowTable[0], KVLookupData::kNarrowTableWidth, 20));
    s.mToneData.mFillLightAmount = -40;
    EXPECT_EQ(Build(s)[1], Through(gShadowTable[1], KVLookupData::kNarrowTableWidth, 20));
}

TEST_F(ProEffectsTables, BrightnessAndContrastPickUpOrDownTable)
{
    struct Case {
        int brightness, contrast;
        const uint8_t* lookup;
        int amount;
    };
    // Index 0 holds the raising table and index 1 the lowering one. The amount is the magnitude of
    // the setting, since the direction is already in the choice of table.
    const Case cases[] = {{30, 0, gColorTable[0], 30},
                          {-30, 0, gColorTable[1], 30},
                          {0, 25, gContrastTable[0], 25},
                          {0, -25, gContrastTable[1], 25}};
    for (const Case& c : cases) {
        ProStateData s;
        s.mToneData.mBrightness = c.brightness;
        s.mToneData.mContrast = c.contrast;
        const Table expected = Through(c.lookup, KVLookupData::kWideTableWidth, c.amount);
        for (const Table& t : Build(s))
            EXPECT_EQ(t, expected) << c.brightness << " " << c.contrast;
    }
}

TEST_F(ProEffectsTables, ChannelAmountMovesTheOtherTwoTheOppositeWay)
{
    ProStateData s;
    s.mColorData.mRedAmount = 20;
    const auto tables = Build(s);
    EXPECT_EQ(tables[0], Through(gColorTable[0], KVLookupData::kWideTableWidth, 20));
    EXPECT_EQ(tables[1], Through(gColorTable[1], KVLookupData::kWideTableWidth, 20));
    EXPECT_EQ(tables[2], tables[1]);
    // Comparing with the lookup alone would still pass if the raising and lowering tables were
    // swapped in the data, so the middle level is also checked for real movement.
    EXPECT_GT(tables[0][128], 128);
    EXPECT_LT(tables[1][128], 128);

    ProStateData blue;
    blue.mColorData.mBlueAmount = -20;
    const auto shifted = Build(blue);
    // A negative amount reverses both directions: blue goes down by 20 while red goes up by 20.
    EXPECT_EQ(shifted[2], Through(gColorTable[1], KVLookupData::kWideTableWidth, 20));
    EXPECT_EQ(shifted[0], Through(gColorTable[0], KVLookupData::kWideTableWidth, 20));
}

TEST_F(ProEffectsTables, SkinShiftIsFaded)
{
    ProStateData s;
    s.mEpiblendData.mRedColorDiff = 40;
    s.mEpiblendData.mBlueColorDiff = -40;
    s.mEpiblendData.mFadeAmount = 50;
    auto tables = Build(s);
    // Half of each shift survives the fade: 40 * (100 - 50) / 100 = 20, and likewise -40 becomes
    // -20. Green has no shift of its own and stays put, unlike with the channel amounts, where the
    // other two channels move in opposition.
    EXPECT_EQ(tables[0], Through(gColorTable[0], KVLookupData::kWideTableWidth, 20));
    EXPECT_EQ(tables[1], Identity());
    EXPECT_EQ(tables[2], Through(gColorTable[1], KVLookupData::kWideTableWidth, 20));
}

TEST_F(ProEffectsTables, OutOfRangeSettingsAreClampedToTheTables)
{
    struct Case {
        const char* name;
        void (*set)(ProStateData&, int);
        int outside, limit;
    };
    const Case cases[] = {
        {"brightness", [](ProStateData& s, int v) { s.mToneData.mBrightness = v; }, 1000, 100},
        {"negative brightness", [](ProStateData& s, int v) { s.mToneData.mBrightness = v; }, -200000, -100},
        {"contrast", [](ProStateData& s, int v) { s.mToneData.mContrast = v; }, 300, 100},
        {"recovery", [](ProStateData& s, int v) { s.mToneData.mRecoveryAmount = v; }, 5000, 100},
        {"fill light", [](ProStateData& s, int v) { s.mToneData.mFillLightAmount = v; }, -900, -100},
        {"red", [](ProStateData& s, int v) { s.mColorData.mRedAmount = v; }, 256, 100},
        {"skin", [](ProStateData& s, int v) { s.mEpiblendData.mGreenColorDiff = v; }, -300, -100},
        {"fade", [](ProStateData& s, int v) {
             s.mEpiblendData.mRedColorDiff = 50;
             // Without the clamp, a fade of 250 would give 50 * (100 - 250) / 100 = -75, turning
             // the shift around instead of removing it.
             s.mEpiblendData.mFadeAmount = v;
         }, 250, 100},
    };
    for (const Case& c : cases) {
        ProStateData outside, limit;
        c.set(outside, c.outside);
        c.set(limit, c.limit);
        // Both sides come from Build, so this shows that the two settings act alike, whatever the
        // tables contain.
        EXPECT_EQ(Build(outside), Build(limit)) << c.name;
    }
}

TEST_F(ProEffectsTables, TablesThatFailedToLoadLeaveLevelsAlone)
{
    KVLookupData::ResetForTesting();
    ProStateData s;
    s.mToneData.mBrightness = 50;
    s.mColorData.mRedAmount = -10;
    const auto tables = Build(s);
    // Reloaded before the checks, once the maps have been built, so the tests that follow find the
    // tables in place.
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    for (const Table& t : tables)
        EXPECT_EQ(t, Identity());
    EXPECT_FALSE(effects.IsValidMapTable());
}

TEST_F(ProEffectsTables, RangeStretchAppliesBeforeBrightness)
{
    ProStateData s;
    tagDynamicRange range;
    range.newMaxColor = 255;
    // An inverted map is easy to recognise in the output: with neutral settings, level 0 becomes
    // 255 and level 200 becomes 55.
    for (int i = 0; i < 256; ++i)
        range.newPixelMap[i] = static_cast<uint8_t>(255 - i);
    std::array<Table, 3> out{};
    effects.GenerateMapTable(s, range, out[0].data(), out[1].data(), out[2].data());
    EXPECT_EQ(out[0][0], 255);
    EXPECT_EQ(out[2][200], 55);
    EXPECT_TRUE(effects.IsValidMapTable());
}

TEST_F(ProEffectsTables, CurveTablesFollowTheirCurves)
{
    ProStateData s;
    s.mColorData.mGreenChannelCurvePoint = {{64, 128}};
    // Must come before Build, which takes the curve from the effects object. Only green has
    // points, so red gets no curve table and its map stays the identity.
    effects.GenerateCurveMapTableIfRequired(s);
    EXPECT_FALSE(effects.IsCurveMapTableValid(KVProEffects::kRed));
    ASSERT_TRUE(effects.IsCurveMapTableValid(KVProEffects::kGreen));
    const auto tables = Build(s);
    EXPECT_EQ(tables[0], Identity());
    EXPECT_EQ(tables[1][64], 128);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(tables[1][i], effects.CurveMapTable(KVProEffects::kGreen)[i]);
}

TEST_F(ProEffectsTables, EmptyCurveLeavesNoTable)
{
    KVProEffects fresh;
    ProStateData s;
    s.mColorData.mRedChannelCurvePoint = {{100, 50}};
    fresh.GenerateCurveMapTableIfRequired(s);
    ASSERT_TRUE(fresh.IsCurveMapTableValid(KVProEffects::kRed));
    // The engine compares with the settings it shows; make those the curved ones.
    tagHistogramData histograms;
    ZarvelTexLayer layer(nullptr);
    fresh.SetHistograms(&histograms);
    fresh.SetEffectLayer(&layer);
    fresh.GenerateMapTables(s);
    ProStateData cleared;
    // Going from a curve to no points must clear both the curve's valid flag and its effect on the
    // red map, which is checked separately below.
    fresh.GenerateMapTables(cleared);
    EXPECT_FALSE(fresh.IsCurveMapTableValid(KVProEffects::kRed));
    const uint8_t* red = fresh.MapTable(KVProEffects::kRed);
    EXPECT_TRUE(std::equal(red, red + 256, Identity().begin()));
}

TEST_F(ProEffectsTables, PunchCurve)
{
    // Punch 0 gives the identity, yet generating the table still sets the valid flag, unlike
    // neutral settings passed to GenerateMapTable.
    effects.GeneratePunchTable(0);
    EXPECT_TRUE(effects.IsValidMapTable());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(effects.PunchTable()[i], i);

    effects.GeneratePunchTable(100);
    const uint8_t* p = effects.PunchTable();
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[127], 126);  // 126.5 truncated
    EXPECT_EQ(p[128], 128);  // 128.5 truncated
    EXPECT_EQ(p[255], 255);
    EXPECT_LT(p[64], 64);
    EXPECT_GT(p[192], 192);
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(p[i], p[i - 1]) << i;

    effects.GeneratePunchTable(1000);  // from a damaged file: no more than full punch
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(effects.PunchTable()[i], p[i]);
}

TEST_F(ProEffectsTables, ApplyPunchBlendsTablesInPlace)
{
    std::array<uint16_t, 256> r{}, g{}, b{};
    for (int i = 0; i < 256; ++i)
        r[i] = g[i] = b[i] = static_cast<uint16_t>(i);
    b[10] = 4000;  // not a byte: taken as the top level
    EXPECT_EQ(effects.ApplyPunch(0, r.data(), g.data(), b.data()), 0);
    EXPECT_EQ(r[100], 100);
    // Each entry is replaced by the punch value at that entry. The arrays still hold the identity
    // after the zero call, so entry i must end up as punch[i].
    EXPECT_EQ(effects.ApplyPunch(60, r.data(), g.data(), b.data()), 0);
    // Builds the expected curve explicitly, so the comparison doesn't depend on what ApplyPunch
    // leaves in the object.
    effects.GeneratePunchTable(60);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(r[i], effects.PunchTable()[i]);
    EXPECT_EQ(b[10], effects.PunchTable()[255]);
}

}  // namespace
