/*
 * Checks the settings records behind a pro-mode state: their defaults, clearing, comparison,
 * copying and range limits. Most state tests start from FactoryState, change one or two fields and
 * compare whole records, so they lean on equality covering the curve maps as well as the plain
 * fields. One test drops below that and compares raw memory, because equality cannot see stale
 * bytes between fields. The last test exercises the limits the records publish for their settings.
 */
#include "ProStateData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace {

ProStateData FactoryState()
{
    ProStateData state;
    state.SetFactoryDefaults();
    return state;
}

TEST(ProStateData, FactoryDefaults)
{
    const ProStateData s = FactoryState();
    EXPECT_TRUE(s.mToneData.m_bDravikEnabled);
    EXPECT_EQ(s.mToneData.mDREStrength, 70);
    EXPECT_TRUE(s.mToneData.mEnableBlackPoint);
    EXPECT_TRUE(s.mColorData.mAutoCastRemoval);
    EXPECT_TRUE(s.mColorData.mEnableAMC);
    EXPECT_FALSE(s.mColorData.mEnableColors);
    EXPECT_EQ(s.mEpiblendData.mEthnicityLibrary, 5);
    EXPECT_EQ(s.mEpiblendData.mSaturation, 50);
    EXPECT_FALSE(s.mDetailData.mEnableDetailMode);
    ProStateData cleared = s;
    cleared.ClearAll();
    EXPECT_EQ(cleared, ProStateData{});
    EXPECT_NE(cleared, s);
}

TEST(ProStateData, PaneResetOrderDoesNotMatter)
{
    // The two stray edits come before the resets, so the final comparison also shows that a pane's
    // reset wipes its own old values, including a curve point that has no factory counterpart.
    ProStateData a, b;
    a.mToneData.mBrightness = 40;
    b.mColorData.mRedChannelCurvePoint[10] = 20;
    a.mToneData.SetFactoryDefaults();
    a.mColorData.SetFactoryDefaults();
    a.mEpiblendData.SetFactoryDefaults();
    a.mDetailData.SetFactoryDefaults();
    b.mDetailData.SetFactoryDefaults();
    b.mEpiblendData.SetFactoryDefaults();
    b.mColorData.SetFactoryDefaults();
    b.mToneData.SetFactoryDefaults();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, FactoryState());
}

// Each row changes one field of a factory state; every change must be seen.
TEST(ProStateData, EveryFieldTakesPartInEquality)
{
    // A row must write something other than the factory value, or its comparison fails although
    // equality works.
    const std::function<void(ProStateData&)> changes[] = {
        [](ProStateData& s) { s.mToneData.mEnableToneMode = true; },
        [](ProStateData& s) { s.mToneData.mUnused = 1; },
        [](ProStateData& s) { s.mToneData.mContrast = -1; },
        [](ProStateData& s) { s.mToneData.mDREShadows = 1; },
        [](ProStateData& s) { s.mToneData.mPunchAmount = 3; },
        [](ProStateData& s) { s.mColorData.mEnableColors = true; },
        [](ProStateData& s) { s.mColorData.mGrayThresholdAmount = 2; },
        [](ProStateData& s) { s.mColorData.mBlueChannelCurvePoint[128] = 130; },
        [](ProStateData& s) { s.mEpiblendData.mEnableAC = true; },
        [](ProStateData& s) { s.mEpiblendData.mAvgColor[2] = 9; },
        [](ProStateData& s) { s.mEpiblendData.mHue = 4; },
        [](ProStateData& s) { s.mDetailData.mEnableDSSkin = true; },
        [](ProStateData& s) { s.mDetailData.mReduceNoiseAmount = 10; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        ProStateData changed = FactoryState();
        changes[i](changed);
        // Both operators are asked, so that != and == cannot drift apart.
        EXPECT_NE(changed, FactoryState()) << "change " << i;
        EXPECT_FALSE(changed == FactoryState()) << "change " << i;
    }
}

TEST(ProStateData, CurvesCompareByPointsNotInsertionOrder)
{
    ProStateData a = FactoryState(), b = FactoryState();
    a.mColorData.mGreenChannelCurvePoint[50] = 60;
    a.mColorData.mGreenChannelCurvePoint[200] = 190;
    b.mColorData.mGreenChannelCurvePoint[200] = 190;
    b.mColorData.mGreenChannelCurvePoint[50] = 60;
    EXPECT_EQ(a, b);
    // Same keys and same size as before, so only comparing the values can tell 60 from 61.
    b.mColorData.mGreenChannelCurvePoint[50] = 61;
    EXPECT_NE(a, b);

    ProColorData empty, origin;
    // The assignment inserts key 0 although the value is the default 0: a curve with a point at
    // the origin differs from one with no points.
    origin.mRedChannelCurvePoint[0] = 0;
    EXPECT_NE(empty, origin);
}

TEST(ProStateData, SelfAssignmentKeepsCurves)
{
    ProStateData s = FactoryState();
    s.mColorData.mRedChannelCurvePoint[5] = 7;
    ProStateData& alias = s;
    s = alias;
    s.mColorData = alias.mColorData;
    ASSERT_EQ(s.mColorData.mRedChannelCurvePoint.size(), 1u);
    // Reading with at() cannot insert a missing point, as [] would.
    EXPECT_EQ(s.mColorData.mRedChannelCurvePoint.at(5), 7);
}

// Clearing must leave no stale bytes: a record built in memory full of
// garbage and then cleared equals a fresh one byte for byte.
TEST(ProStateData, ClearedRecordsHaveZeroStorage)
{
    alignas(ProToneData) unsigned char raw[sizeof(ProToneData)];
    std::memset(raw, 0xA5, sizeof raw);
    // Without braces or parentheses, new leaves members that have no initialiser unset, so the
    // clearing has to overwrite the 0xA5 filling.
    auto* tone = new (raw) ProToneData;
    tone->ClearAll();
    const ProToneData fresh{};
    EXPECT_EQ(std::memcmp(raw, &fresh, sizeof raw), 0);
    EXPECT_EQ(*tone, fresh);
    // Placement new took no heap memory, so the destructor is called by hand and nothing is
    // deleted.
    tone->~ProToneData();
}

TEST(KVSettingRange, ClampsAndContains)
{
    EXPECT_EQ(ProToneData::kBrightness.clamp(-500), -100);
    // The low 32 bits of 2^40 are all zero, so narrowing before the comparison would give 0
    // instead of 100.
    EXPECT_EQ(ProToneData::kBrightness.clamp(int64_t{1} << 40), 100);
    EXPECT_EQ(ProDetailData::kSharpening.clamp(150), 150);
    EXPECT_TRUE(ProColorData::kRedAmount.contains(-30));
    EXPECT_FALSE(ProColorData::kRedAmount.contains(31));
}

} // namespace
