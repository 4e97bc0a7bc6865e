/*
 * Checks how a sampled skin colour becomes hue, saturation, brightness and channel difference
 * settings by lookup in a library file on disk. The fixture writes a narrow library under the
 * scoped home and points the model at it before a test samples anything. Most tests then feed in
 * one fixed sample and compare the stored values with the library's own constants. The lookup is
 * also driven for the hover settings and the slider ranges, and against an absent or inconsistent
 * library, where the settings must stay as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KVLookupData.h"
#include "KVProDialogModel.h"
#include "KVSkinToneMath.h"
#include "ScopedTestHome.h"
#include "support/ModelTestHost.h"
#include "support/SkinFixture.h"

namespace {

class ProModelSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = NarrowSkinLibrary::Prepare(home.path());
        model.mSkinLibrary.SetLibraryLocation(folder);
        // The fixture supplies the file that library 5 reads. With another library selected, the
        // samples below would be looked up elsewhere.
        ASSERT_EQ(model.mCurrentPreviewData.mEpiblendData.mEthnicityLibrary, 5);
    }

    // Declared first because SetUp builds the library under its path, and so destroyed last.
    ScopedTestHome home;
    std::string folder;
    KVProDialogModel model;
    const uint8_t sample[3] = {NarrowSkinLibrary::kSampleRed, 100, 90};
};

TEST_F(ProModelSkin, ASingleKeyBrightnessRangeWidensToTwoKeysAndClampsTheNearestRecord)
{
    ASSERT_TRUE(model.SetEpiblendAvgColor(sample));
    const ProEpiblendData& skin = model.mCurrentPreviewData.mEpiblendData;
    EXPECT_TRUE(skin.mValidEpiblendData);
    EXPECT_EQ(skin.mSaturation, NarrowSkinLibrary::kSaturation);
    // The single key 20 gives the range 20..20, which widens to 20..21; the nearest record's 30 is
    // then cut to the upper end.
    EXPECT_EQ(skin.mLibBrightness, 21) << "nearest record at 30 clamped into 20..21";
}

TEST_F(ProModelSkin, TheSampleHueNeverWrapsBelowTheLeastHue)
{
    ASSERT_TRUE(model.SetEpiblendAvgColor(sample));
    EXPECT_EQ(model.mCurrentPreviewData.mEpiblendData.mHue, NarrowSkinLibrary::kNearestHue)
        << "hue 2 minus 5 stops at the least hue";
}

TEST_F(ProModelSkin, ColourDifferencesWalkTheColourTables)
{
    ASSERT_TRUE(model.SetEpiblendAvgColor(sample));
    const ProEpiblendData& skin = model.mCurrentPreviewData.mEpiblendData;
    // The record for brightness 21 is the one at 30 (the first at or above it).
    const SkinColorRecord target = NarrowSkinLibrary::Records()[2];
    // The record's red lies just above the strongest raise of the sample's red.
    EXPECT_EQ(skin.mRedColorDiff, 100);
    // The expected value comes from the same function, so this checks which record and channel are
    // used; the table itself is checked below.
    EXPECT_EQ(skin.mGreenColorDiff, KVSkinToneMath::GetColorDifference(sample[1], target.green));
    EXPECT_EQ(skin.mBlueColorDiff, KVSkinToneMath::GetColorDifference(sample[2], target.blue));
    // Green is reachable: the first percent of the up row reaching it.
    const int diff = skin.mGreenColorDiff;
    // These guards keep the index inside the sample's own row of 100 entries. A difference of 7
    // for green 100 reads entry 100 * 100 + 6, and 100 is what a target out of reach gives.
    ASSERT_GT(diff, 0);
    ASSERT_LT(diff, 100);
    EXPECT_GE(gColorTable[0][sample[1] * 100 + diff - 1], target.green);
    // At a difference of 1 there is no earlier entry in the row: one step back would land in the
    // row for value 99.
    if (diff > 1) {
        EXPECT_LT(gColorTable[0][sample[1] * 100 + diff - 2], target.green);
    }
}

TEST(SkinToneMath, ColourDifferenceEdges)
{
    // This test builds no model, so it loads the tables itself before asking for differences.
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    EXPECT_EQ(KVSkinToneMath::GetColorDifference(77, 77), 0);
    EXPECT_LT(KVSkinToneMath::GetColorDifference(200, 100), 0);
    EXPECT_GE(KVSkinToneMath::GetColorDifference(200, 100), -100);
}

TEST_F(ProModelSkin, SliderRangesComeFromTheLibraryOnceASampleIsValid)
{
    // Started at -1, which is no valid end of either range, so an output left unwritten would
    // show.
    int minimum = -1, maximum = -1;
    model.GetEpiblendHueSliderRange(minimum, maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 31);
    model.GetEpiblendWarmthSliderRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100);
    // Filled with known bytes to show that a refusal before the first valid sample leaves the
    // caller's array alone.
    uint8_t rgb[3] = {1, 2, 3};
    EXPECT_FALSE(model.GetEpiblendLibraryColorFor(0, rgb));
    EXPECT_EQ(rgb[0], 1);

    ASSERT_TRUE(model.SetEpiblendAvgColor(sample));
    model.GetEpiblendHueSliderRange(minimum, maximum);
    // Both ends meet because the narrow library offers one hue for this sample, and below one
    // saturation.
    EXPECT_EQ(minimum, NarrowSkinLibrary::kNearestHue);
    EXPECT_EQ(maximum, NarrowSkinLibrary::kNearestHue);
    model.GetEpiblendWarmthSliderRange(minimum, maximum);
    EXPECT_EQ(minimum, NarrowSkinLibrary::kSaturation);
    EXPECT_EQ(maximum, NarrowSkinLibrary::kSaturation);
    ASSERT_TRUE(model.GetEpiblendLibraryColorFor(NarrowSkinLibrary::kNearestHue, rgb));
    EXPECT_EQ(rgb[1], NarrowSkinLibrary::Records()[2].green);
}

TEST_F(ProModelSkin, AMissingLibraryLeavesTheSettingsAlone)
{
    // The file goes after SetUp has already set the location, so the failure has to be met at
    // lookup time.
    std::filesystem::remove(folder + "/AllV2.dat");
    const ProStateData before = model.mCurrentPreviewData;
    EXPECT_FALSE(model.SetEpiblendHSB());
    EXPECT_FALSE(model.mCurrentPreviewData.mEpiblendData.mValidEpiblendData);
    EXPECT_FALSE(model.setEpiblendEthnicity(9));
    EXPECT_FALSE(model.SetEpiblendColorDiff());
    EXPECT_EQ(model.mCurrentPreviewData.mToneData, before.mToneData);
}

TEST_F(ProModelSkin, TheSkinHoverLeavesTheCurrentSettingsAsTheyWere)
{
    const ProStateData before = model.mCurrentPreviewData;
    // Switched on in the current settings, so finding it off in the hover settings below shows
    // that the hover has its own value.
    model.enableEpiblendCSO(true);
    EXPECT_TRUE(model.SetNavEpiblendAvgColor(sample, false));
    EXPECT_EQ(model.mCurrentPreviewData.mEpiblendData.mValidEpiblendData, before.mEpiblendData.mValidEpiblendData);
    EXPECT_TRUE(model.mHoverPreviewData.mEpiblendData.mValidEpiblendData);
    EXPECT_FALSE(model.mHoverPreviewData.mEpiblendData.mEnableCSO);
    EXPECT_EQ(model.mHoverPreviewData.mEpiblendData.mLibBrightness, 21);
    // The result says whether the hover settings changed: the same sample and flag give false, and
    // a different flag alone gives true once.
    EXPECT_FALSE(model.SetNavEpiblendAvgColor(sample, false));
    EXPECT_TRUE(model.SetNavEpiblendAvgColor(sample, true));
    EXPECT_FALSE(model.SetNavEpiblendAvgColor(sample, true));
}

} // namespace

namespace {

TEST_F(ProModelSkin, ALibraryThatBreaksItsRecordOrderChangesNothing)
{
    // The header's saturation range names a group its records do not carry.
    std::vector<SkinColorRecord> records = NarrowSkinLibrary::Records();
    WriteSkinLibrary(folder, "All", 10, 10, 0, 5, records);
    // The whole skin pane is compared, so a lookup that fails part way must not leave even one
    // field behind.
    const ProEpiblendData before = model.mCurrentPreviewData.mEpiblendData;
    EXPECT_FALSE(model.SetEpiblendHSB());
    EXPECT_EQ(model.mCurrentPreviewData.mEpiblendData, before);
}

} // namespace
