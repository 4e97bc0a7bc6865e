/*
 * Drives the dialog's settings model without a window and reads back its state. The model keeps
 * current, hover and before settings, with numbered snapshot slots beside them: taking a snapshot
 * copies the current settings into a slot, and applying one copies a slot into the current or the
 * before settings. Setters and resets report whether anything changed, while loading and saving
 * return an error code. Preferences and presets outlive a model, so some tests store with one
 * model and load with another in the same scoped home. The last tests read a raw icon file into an
 * image tile.
 */
#include "KVProDialogModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "KVLookupData.h"
#include "KVPreferences.h"
#include "KVPresetFile.h"
#include "KVScriptParams.h"
#include "LoggedEvents.h"
#include "support/ModelTestHost.h"
#include "ScopedTestHome.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"

namespace {

// A default-constructed record is the cleared state and differs from the factory defaults; the
// tests need both, so the two must not be swapped.
ProStateData FactorySettings()
{
    ProStateData settings;
    settings.SetFactoryDefaults();
    return settings;
}

class ProModel : public ::testing::Test {
protected:
    // Declared before the model so that the home is in place when the model is constructed and is
    // still there when it is destroyed.
    ScopedTestHome home;
    KVProDialogModel model;
};

TEST_F(ProModel, AFreshModelShowsTheFactoryDefaultsAgainstTheClearedOriginal)
{
    EXPECT_EQ(model.mCurrentPreviewData, FactorySettings());
    EXPECT_EQ(model.mBeforeSnapshotIndex, KVProDialogModel::kSnapshotSlotOriginal);
    EXPECT_EQ(model.mBeforePreviewData, ProStateData{});
    EXPECT_EQ(model.mCurrentSnapshotIndex, KVProDialogModel::kSnapshotSlotCurrent);
    // The before and current indices already name slots, yet no slot holds anything: an index does
    // not imply a valid snapshot.
    for (int slot = 0; slot < KVProDialogModel::kSnapshotSlotCount; ++slot)
        EXPECT_FALSE(model.isValidSnapshot(slot)) << slot;
    EXPECT_TRUE(model.mShowPreview);
    EXPECT_TRUE(model.m_surroundingKnown);
}

// The second function looks at the stored field itself, so a setter that reports a change but
// writes somewhere else still fails its row.
struct SetterCase {
    const char* name;
    std::function<bool(KVProDialogModel&)> set;
    std::function<bool(const ProStateData&)> stored;
};

TEST_F(ProModel, EverySetterReportsAChangeOnlyWhenTheStoredValueChanged)
{
    // Each value must differ from the factory default, or the first call would correctly report no
    // change. Switches that start on are therefore turned off here, and the others on.
    const SetterCase cases[] = {
        {"brightness", [](auto& m) { return m.setToneBrightness(-40); }, [](auto& s) { return s.mToneData.mBrightness == -40; }},
        {"contrast", [](auto& m) { return m.setToneContrast(12); }, [](auto& s) { return s.mToneData.mContrast == 12; }},
        {"dravik", [](auto& m) { return m.EnableDravik(false); }, [](auto& s) { return !s.mToneData.m_bDravikEnabled; }},
        {"strength", [](auto& m) { return m.setToneDREStrength(33); }, [](auto& s) { return s.mToneData.mDREStrength == 33; }},
        {"fill", [](auto& m) { return m.setToneDREFillLightOffset(5); }, [](auto& s) { return s.mToneData.mFillLightAmount == 5; }},
        {"recovery", [](auto& m) { return m.setToneDRERecoveryOffset(6); }, [](auto& s) { return s.mToneData.mRecoveryAmount == 6; }},
        {"black", [](auto& m) { return m.EnableDREBlackPointEnhance(false); }, [](auto& s) { return !s.mToneData.mEnableBlackPoint; }},
        {"clarity", [](auto& m) { return m.setToneClarity(7); }, [](auto& s) { return s.mToneData.mClarityAmount == 7; }},
        {"punch", [](auto& m) { return m.setTonePunch(8); }, [](auto& s) { return s.mToneData.mPunchAmount == 8; }},
        {"cast", [](auto& m) { return m.setAutoCastRemoval(false); }, [](auto& s) { return !s.mColorData.mAutoCastRemoval; }},
        {"red", [](auto& m) { return m.setColorRed(-30); }, [](auto& s) { return s.mColorData.mRedAmount == -30; }},
        {"green", [](auto& m) { return m.setColorGreen(3); }, [](auto& s) { return s.mColorData.mGreenAmount == 3; }},
        {"blue", [](auto& m) { return m.setColorBlue(4); }, [](auto& s) { return s.mColorData.mBlueAmount == 4; }},
        {"colors", [](auto& m) { return m.EnableColorColors(true); }, [](auto& s) { return s.mColorData.mEnableColors; }},
        {"vibrance", [](auto& m) { return m.setColorVibrance(-9); }, [](auto& s) { return s.mColorData.mVibranceAmount == -9; }},
        {"amc", [](auto& m) { return m.EnableColorAMC(false); }, [](auto& s) { return !s.mColorData.mEnableAMC; }},
        {"ac", [](auto& m) { return m.enableEpiblendAC(true); }, [](auto& s) { return s.mEpiblendData.mEnableAC; }},
        {"cso", [](auto& m) { return m.enableEpiblendCSO(true); }, [](auto& s) { return s.mEpiblendData.mEnableCSO; }},
        {"fade", [](auto& m) { return m.setEpiblendFade(10); }, [](auto& s) { return s.mEpiblendData.mFadeAmount == 10; }},
        {"detail", [](auto& m) { return m.enableDetail(true); }, [](auto& s) { return s.mDetailData.mEnableDetailMode; }},
        {"sharpen", [](auto& m) { return m.setDetailSharpen(120); }, [](auto& s) { return s.mDetailData.mSharpeningAmount == 120; }},
        {"shadow", [](auto& m) { return m.enableDetailDSShadow(true); }, [](auto& s) { return s.mDetailData.mEnableDSShadows; }},
        {"highlight", [](auto& m) { return m.enableDetailDSHighlight(true); }, [](auto& s) { return s.mDetailData.mEnableDSHighlights; }},
        {"skin", [](auto& m) { return m.enableDetailDSSkin(true); }, [](auto& s) { return s.mDetailData.mEnableDSSkin; }},
        {"noise", [](auto& m) { return m.setDetailNoise(11); }, [](auto& s) { return s.mDetailData.mReduceNoiseAmount == 11; }},
        {"record", [](auto& m) { return m.setCurrentPreviewData(ProStateData{}); }, [](auto& s) { return s == ProStateData{}; }},
    };
    for (const SetterCase& c : cases) {
        // A new model for each row keeps one setter's change from hiding or causing another's.
        KVProDialogModel fresh;
        EXPECT_TRUE(c.set(fresh)) << c.name;
        EXPECT_TRUE(c.stored(fresh.mCurrentPreviewData)) << c.name;
        EXPECT_FALSE(c.set(fresh)) << c.name << ": the same value again";
    }
}

TEST_F(ProModel, GrayPurityAndThresholdReportAChangeOnlyTogether)
{
    // With the threshold untouched, the purity of 40 is held but not reported as a change.
    EXPECT_FALSE(model.setColorGrayPurity(40));
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mGrayPurityAmount, 40);
    // Once the threshold is set the pair counts: a new purity of 41 is a change, and 41 again is
    // not.
    EXPECT_TRUE(model.setColorThreshold(10));
    EXPECT_TRUE(model.setColorGrayPurity(41));
    EXPECT_FALSE(model.setColorGrayPurity(41));
}

struct ResetCase {
    const char* name;
    std::function<bool(KVProDialogModel&)> reset;
};

// Each comparison adds 0 or 1, so the result runs from 0 for equal records to 4 when every pane
// differs.
int PanesDiffering(const ProStateData& a, const ProStateData& b)
{
    return (a.mToneData != b.mToneData) + (a.mColorData != b.mColorData) + (a.mEpiblendData != b.mEpiblendData) +
           (a.mDetailData != b.mDetailData);
}

TEST_F(ProModel, ResetsRestoreOnePaneAndSayWhetherItDiffered)
{
    const ResetCase cases[] = {
        {"tone", [](auto& m) { return m.resetTone(); }},
        {"colour", [](auto& m) { return m.resetColor(); }},
        {"skin", [](auto& m) { return m.resetEpiblend(); }},
        {"detail", [](auto& m) { return m.resetDetail(); }},
    };
    for (const ResetCase& c : cases) {
        KVProDialogModel fresh;
        // On a fresh model there is nothing to restore, so the reset must answer false.
        EXPECT_FALSE(c.reset(fresh)) << c.name;
        fresh.setToneBrightness(20);
        // The colour pane is altered through a curve point, so its reset has to restore the curves
        // as well as the plain amounts.
        fresh.mCurrentPreviewData.mColorData.mRedChannelCurvePoint[10] = 20;
        fresh.setEpiblendFade(3);
        fresh.setDetailSharpen(3);
        const ProStateData changed = fresh.mCurrentPreviewData;
        EXPECT_TRUE(c.reset(fresh)) << c.name;
        EXPECT_FALSE(c.reset(fresh)) << c.name;
        // All four panes were altered. One pane differing from the altered copy and three still
        // differing from the defaults together prove that the reset touched its own pane and no
        // other.
        EXPECT_EQ(PanesDiffering(fresh.mCurrentPreviewData, changed), 1) << c.name;
        EXPECT_EQ(PanesDiffering(fresh.mCurrentPreviewData, FactorySettings()), 3) << c.name;
    }
}

TEST_F(ProModel, SnapshotsFillTheSixUserSlotsInOrderThenRefuse)
{
    // The user slots start at 3, so brightness 1 goes into slot 3 and brightness 6 into slot 8; a
    // different value each time shows that no slot is overwritten.
    for (int n = 0; n < KVProDialogModel::kUserSnapshotCount; ++n) {
        model.setToneBrightness(n + 1);
        ASSERT_TRUE(model.TakeSnapshot()) << n;
        EXPECT_EQ(model.TakenSnapshotCount(), n + 1);
        EXPECT_EQ(model.SnapshotAt(KVProDialogModel::kSnapshotSlotFirstUser + n)->mToneData.mBrightness, n + 1);
    }
    // A seventh snapshot is refused although the wizard slot is still empty; user snapshots do not
    // spill into it.
    EXPECT_FALSE(model.TakeSnapshot());
    EXPECT_EQ(model.TakenSnapshotCount(), 6);
    EXPECT_FALSE(model.isValidSnapshot(KVProDialogModel::kSnapshotSlotWizard));
}

TEST_F(ProModel, TheSnapshotCountStopsAtTheFirstEmptyUserSlot)
{
    // Replacing also fills an empty slot. With 3 and 5 filled, the count stops at the gap in 4 and
    // gives 1; filling 4 joins them up and gives 3.
    model.ReplaceSnapshotAt(3);
    model.ReplaceSnapshotAt(5);
    EXPECT_EQ(model.TakenSnapshotCount(), 1);
    EXPECT_TRUE(model.TakeSnapshot());  // into 4
    EXPECT_EQ(model.TakenSnapshotCount(), 3);
}

TEST_F(ProModel, ApplyingSnapshotsFollowsTheSlotRules)
{
    // The flag picks the target: true copies the slot into the before settings, false into the
    // current ones.
    struct Case {
        int slot;
        bool before;
        bool expected;
    };
    model.setToneBrightness(50);
    ASSERT_TRUE(model.TakeSnapshot());  // slot 3
    // Moved away from 50 after the snapshot, so the 50 found in the before settings later must
    // have come out of slot 3.
    model.setToneBrightness(-10);
    // Slots 9 and -1 are out of range, and 4 and 2 are empty, so all are refused. Slot 1, the
    // original, is accepted although it is empty. The rows share one model, and the checks after
    // the loop read what the last two left behind.
    const Case cases[] = {{9, false, false}, {-1, false, false}, {4, false, false}, {2, true, false},
                          {3, true, true},   {1, false, true}};
    for (const Case& c : cases)
        EXPECT_EQ(model.ApplySnapshotDataOnPreview(c.slot, c.before), c.expected) << c.slot;
    EXPECT_EQ(model.mBeforeSnapshotIndex, 3);
    EXPECT_EQ(model.mBeforePreviewData.mToneData.mBrightness, 50);
    // The empty original slot clears everything, the factory defaults too.
    EXPECT_EQ(model.mCurrentPreviewData, ProStateData{});
    EXPECT_EQ(model.mCurrentSnapshotIndex, 1);
}

TEST_F(ProModel, ReplacingTheSlotShownBeforeShowsTheNewSettingsThere)
{
    model.TakeSnapshot();
    // From here slot 3 is the one shown as before, so replacing it must refresh the before
    // settings as well, without a second apply.
    model.ApplySnapshotDataOnPreview(3, true);
    model.setToneContrast(9);
    EXPECT_FALSE(model.isCurrentPreviewDataEqualsToSnapshotData(3));
    EXPECT_FALSE(model.ReplaceSnapshotAt(9));
    EXPECT_TRUE(model.ReplaceSnapshotAt(3));
    EXPECT_EQ(model.mBeforePreviewData.mToneData.mContrast, 9);
    EXPECT_TRUE(model.isCurrentPreviewDataEqualsToSnapshotData(3));
    // Validity means that the slot was filled, not that its settings are of interest: a cleared
    // record counts.
    EXPECT_TRUE(model.setWizardSnapshot(ProStateData{}));
    EXPECT_TRUE(model.isValidWizardSnapshot());
}

TEST_F(ProModel, FactoryDefaultsEmptyTheSnapshotsAndTheUndoList)
{
    // A snapshot, an undo entry and a changed value are set up first, so each check below has
    // something that must have gone.
    model.TakeSnapshot();
    model.PushModel();
    model.setToneBrightness(3);
    model.FactoryDefaults();
    EXPECT_EQ(model.TakenSnapshotCount(), 0);
    EXPECT_EQ(model.undoCount(), 0u);
    EXPECT_EQ(model.mCurrentPreviewData, FactorySettings());
}

TEST_F(ProModel, DecalTitlesNumberTheUserSnapshotsFromOne)
{
    EXPECT_EQ(model.GetDecalsTitle(9), "");
    EXPECT_EQ(model.GetDecalsTitle(-1), "");
    // Slot 5 is the third user slot, 5 - 3 + 1 = 3. Only the ending is compared, which leaves the
    // wording before the number free.
    const std::string third = model.GetDecalsTitle(5);
    // Needed before the substr call: with fewer than two characters, size() - 2 wraps round to a
    // huge position and substr throws.
    ASSERT_GE(third.size(), 2u);
    EXPECT_EQ(third.substr(third.size() - 2), " 3");
    EXPECT_NE(model.GetDecalsTitle(0), model.GetDecalsTitle(1));
    EXPECT_FALSE(model.GetDecalsTitle(2).empty());
    // A fresh model shows the original, slot 1, as its before side.
    EXPECT_EQ(model.GetBeforeDecalsTitle(), model.GetDecalsTitle(1));
}

TEST_F(ProModel, TheSharpeningKernelIsANormalisedGaussianMadeOnce)
{
    ZarvelKernel* kernel = model.GetSharpenKernel();
    ASSERT_NE(kernel, nullptr);
    ASSERT_EQ(kernel->m_size, 3);
    float sum = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            sum += kernel->element(x, y);
    // Before scaling the weights are 1, four of about 0.6065 and four of about 0.3679, some 4.898
    // together. Dividing by that sum gives a centre near 0.204, and convolving with the result
    // keeps flat areas at their level.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    // Ratios of a Gaussian of variance 1: centre : edge : corner = 1 : e^-1/2 : e^-1.
    EXPECT_NEAR(kernel->element(0, 1) / kernel->element(1, 1), std::exp(-0.5f), 1e-6f);
    EXPECT_NEAR(kernel->element(0, 0) / kernel->element(1, 1), std::exp(-1.0f), 1e-6f);
    EXPECT_EQ(kernel->element(2, 0), kernel->element(0, 2));
    // Another model returns the same pointer, and that model is gone at the end of the statement.
    // The kernel is shared, so a caller must not delete or alter it.
    EXPECT_EQ(KVProDialogModel().GetSharpenKernel(), kernel);
}

TEST_F(ProModel, TheColourDropperMovesEachChannelToTheMedian)
{
    model.mCurrentPreviewData.mColorData.mRedChannelCurvePoint[200] = 190;
    // The median of 120, 100 and 90 is 100, so red gets a point 120 to 100 and blue 90 to 100,
    // while green is already there and gets none.
    model.SetupColorNaturalCorrection(120, 100, 90);
    // Held by reference, so the checks after the second correction see the updated curves.
    const ProColorData& color = model.mCurrentPreviewData.mColorData;
    EXPECT_EQ(color.mRedChannelCurvePoint, (KVCurvePoints{{120, 100}, {200, 190}}));  // adds: AMC on
    EXPECT_TRUE(color.mGreenChannelCurvePoint.empty());
    EXPECT_EQ(color.mBlueChannelCurvePoint, (KVCurvePoints{{90, 100}}));

    // With AMC off, the correction replaces the curves instead of adding to them. The median of
    // 10, 30 and 30 is 30, so red keeps only 10 to 30, and the earlier blue point disappears.
    model.EnableColorAMC(false);
    model.SetupColorNaturalCorrection(10, 30, 30);
    EXPECT_EQ(color.mRedChannelCurvePoint, (KVCurvePoints{{10, 30}}));
    EXPECT_TRUE(color.mBlueChannelCurvePoint.empty());
}

TEST_F(ProModel, TheDropperHoverWorksOnTheHoverCurvesOnly)
{
    // A point in the current green curve shows whether the hover starts from the current curves.
    // The median of 50, 60 and 70 is 60, so the sample itself adds nothing to green.
    model.mCurrentPreviewData.mColorData.mGreenChannelCurvePoint[5] = 6;
    EXPECT_TRUE(model.SetupNavColorNaturalCorrection(50, 60, 70, true));
    EXPECT_EQ(model.mHoverPreviewData.mColorData.mGreenChannelCurvePoint, (KVCurvePoints{{5, 6}}));
    EXPECT_EQ(model.mHoverPreviewData.mColorData.mRedChannelCurvePoint, (KVCurvePoints{{50, 60}}));
    // The same sample again leaves the hover curves as they are, so no change is reported.
    EXPECT_FALSE(model.SetupNavColorNaturalCorrection(50, 60, 70, true));
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mRedChannelCurvePoint.size(), 0u);
    // Three equal channels need no points, and with the flag false the hover does not take over
    // the current curves, so even the green point is dropped.
    EXPECT_TRUE(model.SetupNavColorNaturalCorrection(0, 0, 0, false));
    EXPECT_TRUE(model.mHoverPreviewData.mColorData.mGreenChannelCurvePoint.empty());
}

TEST_F(ProModel, PreferencesRoundTripAndAStoredLibraryOutOfRangeIsClamped)
{
    model.m_viewMode = 3;
    model.mCurrentPreviewData.mEpiblendData.mEthnicityLibrary = 2;
    ASSERT_EQ(model.StorePersistentValues(), 0);
    // This model shares nothing with the first but the stored preferences, so the values below
    // must have been read back from them.
    KVProDialogModel next;
    EXPECT_EQ(next.LoadPersistentValues(), 0);
    EXPECT_EQ(next.m_viewMode, 3);
    EXPECT_EQ(next.mCurrentPreviewData.mEpiblendData.mEthnicityLibrary, 2);
    // Loading leaves one entry on the undo list.
    EXPECT_EQ(next.undoCount(), 1u);

    {
        // Written directly because the model is not the one under test here; the block ends the
        // preferences object before the next model reads them.
        KVPreferences prefs;
        ASSERT_EQ(prefs.putInt(KVPreferences::kEthnicityLibrary, 99), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    KVProDialogModel third;
    third.LoadPersistentValues();
    // A stored 99 is brought down to 5, the highest library, instead of making the load ignore it
    // or fail.
    EXPECT_EQ(third.mCurrentPreviewData.mEpiblendData.mEthnicityLibrary, 5);
}

TEST_F(ProModel, PresetBytesGoIntoTheCurrentOrTheHoverSettings)
{
    model.setToneBrightness(25);
    std::string bytes;
    ASSERT_EQ(model.Save(bytes), 0);
    KVProDialogModel other;
    // The true flag sends the preset into the hover settings, so the current ones must still equal
    // the factory defaults.
    ASSERT_EQ(other.Load(bytes, true), 0);
    EXPECT_EQ(other.mHoverPreviewData.mToneData.mBrightness, 25);
    EXPECT_EQ(other.mCurrentPreviewData, FactorySettings());
    // Bytes that do not parse must be refused without touching the settings they were meant for.
    EXPECT_EQ(other.Load("not a preset", false), KVPresetFile::kMalformed);
    EXPECT_EQ(other.mCurrentPreviewData, FactorySettings());
}

TEST_F(ProModel, PresetsSavedThroughTheModelLandInItsTree)
{
    KVPresetCategory* category = model.PresetLibrary().CreateCategory("Portraits");
    ASSERT_NE(category, nullptr);
    model.setTonePunch(44);
    ASSERT_EQ(model.SavePreset(category, "Punchy", nullptr, nullptr), 0);
    // Takes the punch of 44 away again, so finding it after the load proves that it came from the
    // preset.
    model.resetTone();
    ASSERT_EQ(model.LoadPreset(category, "Punchy", false), 0);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mPunchAmount, 44);

    KVProDialogModel fresh;
    // The category was created by another model, so Init must have found it in the stored presets.
    // The first two arguments become the scene's columns and rows, in that order.
    EXPECT_EQ(fresh.Init(10, 20, 1 << 3), 0);
    ASSERT_NE(fresh.PresetLibrary().FindCategory("Portraits"), nullptr);
    EXPECT_EQ(fresh.m_imageScene.columns(), 10);
    EXPECT_EQ(fresh.m_imageScene.rows(), 20);
}

} // namespace

namespace {

TEST(ProModelDisclosure, TheIconIsSixteenSquarePixelsOfFourBytesReadRaw)
{
    ScopedTestHome home;
    const std::string folder = home.path() + "/Resources";
    std::filesystem::create_directories(folder + "/raw");
    KVProDialogModel model;
    ZarvelImageTile missing;
    // The raw folder exists but has no icon yet; this gives a different code from the file below
    // that is there but too short.
    EXPECT_EQ(model.GetDisclosureImage(missing, folder), kZarvelMissingFile);

    std::string pixels(16 * 16 * 4, '\0');
    // Neighbouring bytes differ, so a shifted or reordered copy would show up in the comparison at
    // the end.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>(i * 7);
    // A full icon takes 16 * 16 * 4 = 1024 bytes, so this one is 24 short and must be refused, not
    // partly loaded.
    WriteFileText(folder + "/raw/disclosure.bin", pixels.substr(0, 1000));
    ZarvelImageTile shortTile;
    EXPECT_EQ(model.GetDisclosureImage(shortTile, folder), kZarvelMissingObject);

    WriteFileText(folder + "/raw/disclosure.bin", pixels);
    ZarvelImageTile tile;
    ASSERT_EQ(model.GetDisclosureImage(tile, folder), 0);
    EXPECT_EQ(tile.rows(), 16);
    EXPECT_EQ(tile.columns(), 16);
    EXPECT_EQ(tile.m_rowBytes, 64);
    EXPECT_TRUE(tile.m_bHasTransparency);
    // The very last byte, index 15 * 64 + 63 = 1023, shows that all rows were read. The cast
    // matters where char is signed: the byte is 249, which would otherwise compare as -7.
    EXPECT_EQ(tile.bits(15)[63], static_cast<unsigned char>(pixels[15 * 64 + 63]));
}

TEST(ProModelDisclosure, TheShippedIconLoadsWithoutAnEvent)
{
    ScopedTestHome home;
    KVProDialogModel model;
    ZarvelImageTile tile;
    ASSERT_EQ(model.GetDisclosureImage(tile, KV_FILTER_RESOURCES), 0);
    // The triangle: clear in the corner, light and opaque in its middle.
    EXPECT_EQ(tile.bits(0)[3], 0);
    // Row 7, column 8: four bytes a pixel put its first channel at 8 * 4 = 32 and its opacity at
    // 35.
    EXPECT_GT(tile.bits(7)[8 * 4 + 3], 200);
    EXPECT_GT(tile.bits(7)[8 * 4], 200);
    // A load that succeeds must leave the error log empty, not merely return 0.
    EXPECT_TRUE(LoggedEvents(ReadFileText(ZarvelErrors::LogPath())).empty());
}

} // namespace
