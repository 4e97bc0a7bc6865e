/*
 * Tests the palette's settings model against the session prefs. Load reads the keys in a fixed
 * order, clamps each number into its range and stops with 1009 at the first missing key; Store
 * writes what a later Load reads back. Writers sit in inner scopes so that they are gone before
 * the model under test loads. The last tests cover how the edit mode governs the file format, how
 * the flavors follow the editor lookup, and what the shared instance sets up when first asked for.
 */
#include "KvanePaletteModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KvaneEditorLocator.h"
#include "KvaneSessionPrefs.h"
#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZKvanePresetModel.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

struct ClampCase {
    const char* key;
    int stored;
    // A pointer to member, so that one test body can check whichever field belongs to the key.
    int KvanePaletteModel::*field;
    int loaded;
};

void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.key << " = " << c.stored;
}

class KvanePaletteModelClamps : public ::testing::TestWithParam<ClampCase> {
protected:
    ScopedTestHome home;
};

// Load gives up at the first missing key, so a test of a single key needs all the others stored as
// well.
void StoreAllSettings(int value)
{
    KvaneSessionPrefs prefs;
    for (const char* key :
         {KvanePaletteModel::kEditTargetKey, KvanePaletteModel::kFileFormatKey, KvanePaletteModel::kColorSpaceKey,
          KvanePaletteModel::kBitDepthKey, KvanePaletteModel::kEditWithAppKey})
        ASSERT_EQ(prefs.putInt(key, value), 0);
    ASSERT_EQ(prefs.putBool(KvanePaletteModel::kStackWithOriginalKey, false), 0);
    ASSERT_EQ(prefs.putBool(KvanePaletteModel::kEditAsSmartObjectKey, true), 0);
    ASSERT_EQ(prefs.synchronize(), 0);
}

TEST_P(KvanePaletteModelClamps, AStoredValueLoadsInsideItsRange)
{
    // The common values go in first; the other way round they would overwrite the value under
    // test.
    StoreAllSettings(0);
    {
        KvaneSessionPrefs prefs;
        ASSERT_EQ(prefs.putInt(GetParam().key, GetParam().stored), 0);
    }
    KvanePaletteModel model;
    ASSERT_EQ(model.Load(), 0);
    EXPECT_EQ(model.*GetParam().field, GetParam().loaded);
}

// The cases show the ranges: edit target and colour space 0 to 2, format and bit depth 0 to 1,
// application 0 to 5. So 7 as edit target loads as 2 and -1 as 0, while 3 as application is inside
// and stays 3.
INSTANTIATE_TEST_SUITE_P(
    KvanePaletteModel, KvanePaletteModelClamps,
    ::testing::Values(ClampCase{KvanePaletteModel::kEditTargetKey, 7, &KvanePaletteModel::m_editMode, 2},
                      ClampCase{KvanePaletteModel::kEditTargetKey, 1, &KvanePaletteModel::m_editMode, 1},
                      ClampCase{KvanePaletteModel::kEditTargetKey, -1, &KvanePaletteModel::m_editMode, 0},
                      ClampCase{KvanePaletteModel::kFileFormatKey, 5, &KvanePaletteModel::m_fileFormat, 1},
                      ClampCase{KvanePaletteModel::kFileFormatKey, -2, &KvanePaletteModel::m_fileFormat, 0},
                      ClampCase{KvanePaletteModel::kColorSpaceKey, 2, &KvanePaletteModel::m_colorSpace, 2},
                      ClampCase{KvanePaletteModel::kColorSpaceKey, 9, &KvanePaletteModel::m_colorSpace, 2},
                      ClampCase{KvanePaletteModel::kBitDepthKey, 3, &KvanePaletteModel::m_bitDepth, 1},
                      ClampCase{KvanePaletteModel::kEditWithAppKey, 9, &KvanePaletteModel::m_editWith, 5},
                      ClampCase{KvanePaletteModel::kEditWithAppKey, -3, &KvanePaletteModel::m_editWith, 0},
                      ClampCase{KvanePaletteModel::kEditWithAppKey, 3, &KvanePaletteModel::m_editWith, 3},
                      ClampCase{KvanePaletteModel::kEditWithAppKey, 1, &KvanePaletteModel::m_editWith, 1}));

TEST(KvanePaletteModel, TheFactoryDefaultsAreThoseOfAFirstRun)
{
    ScopedTestHome home;
    KvanePaletteModel model;
    // With no key stored the load stops at once, so the fields below are still those the
    // constructor set.
    EXPECT_EQ(model.Load(), 1009);
    EXPECT_EQ(model.m_editMode, 1);
    EXPECT_EQ(model.m_fileFormat, 0);
    EXPECT_EQ(model.m_colorSpace, 0);
    EXPECT_EQ(model.m_bitDepth, 0);
    EXPECT_EQ(model.m_editWith, 4);
    EXPECT_TRUE(model.m_stackWithOriginal);
    EXPECT_TRUE(model.m_usePreset);
    EXPECT_FALSE(model.m_showUI);
    EXPECT_FALSE(model.m_editAsSmartObject);
    EXPECT_EQ(model.m_preset, "");
}

TEST(KvanePaletteModel, TheLoadStopsAtTheFirstMissingKeyWithTheEarlierOnesApplied)
{
    ScopedTestHome home;
    {
        KvaneSessionPrefs prefs;
        // 0 here and 1 for the format both differ from the defaults, 1 and 0, so the checks can
        // tell that they were applied.
        ASSERT_EQ(prefs.putInt(KvanePaletteModel::kEditTargetKey, 0), 0);
        ASSERT_EQ(prefs.putInt(KvanePaletteModel::kFileFormatKey, 1), 0);
        ASSERT_EQ(prefs.putInt(KvanePaletteModel::kBitDepthKey, 1), 0); // after the missing colour space
    }
    KvanePaletteModel model;
    // Cleared after the model is built, so that only what Load writes is counted.
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(model.Load(), 1009);
    EXPECT_EQ(model.m_editMode, 0);
    EXPECT_EQ(model.m_fileFormat, 1);
    // 1 was stored, but the missing colour space stops the load before this key, so the default
    // stays.
    EXPECT_EQ(model.m_bitDepth, 0);
    // The stop is an event line of the load's, once.
    const std::vector<LoggedEvent> events = LoggedEvents(ReadFileText(ZarvelErrors::LogPath()));
    ASSERT_EQ(events.size(), 1u) << ReadFileText(ZarvelErrors::LogPath());
    EXPECT_EQ(events[0].code, 1009);
    EXPECT_TRUE(events[0].From("KvanePaletteModel.cpp")) << events[0].file;
}

TEST(KvanePaletteModel, StoredSettingsComeBackInTheNextRun)
{
    ScopedTestHome home;
    {
        KvanePaletteModel model;
        // Set before the format, because a change of mode can alter the format. Each value stored
        // here differs from its default, so a field that was not saved would show.
        model.SetEditMode(KvanePaletteModel::kEditOriginal);
        model.m_fileFormat = 1;
        model.m_colorSpace = 2;
        model.m_bitDepth = 1;
        model.m_editWith = 2;
        model.m_stackWithOriginal = false;
        model.m_editAsSmartObject = true;
        ASSERT_EQ(model.Store(), 0);
    }
    KvanePaletteModel model;
    ASSERT_EQ(model.Load(), 0);
    EXPECT_EQ(model.m_editMode, 0);
    EXPECT_EQ(model.m_fileFormat, 1);
    EXPECT_EQ(model.m_colorSpace, 2);
    EXPECT_EQ(model.m_bitDepth, 1);
    EXPECT_EQ(model.m_editWith, 2);
    EXPECT_FALSE(model.m_stackWithOriginal);
    EXPECT_TRUE(model.m_editAsSmartObject);
}

TEST(KvanePaletteModel, EditingAsASmartObjectMakesTheFormatPsd)
{
    KvanePaletteModel model;
    // Starts away from 0, so that the change made by the smart object mode can be seen.
    model.m_fileFormat = 1;
    model.SetEditMode(KvanePaletteModel::kEditCopyWithAdjustments);
    EXPECT_EQ(model.m_fileFormat, 1);
    model.SetEditMode(KvanePaletteModel::kEditAsSmartObject);
    EXPECT_EQ(model.m_editMode, 2);
    EXPECT_EQ(model.m_fileFormat, 0);
}

TEST(KvanePaletteModel, TheKnownFlavorsExistExactlyWhenTheEditorIsFound)
{
    ScopedTestHome home;
    KvaneSetBridgeProgram("");
    WriteFileText(KvaneEditorPathFile(), "/no/such/kalvane\n");
    KvanePaletteModel model;
    for (int flavor = 0; flavor <= 6; ++flavor)
        EXPECT_FALSE(model.PhotoshopFlavorExists(flavor)) << flavor;
    // Any runnable file will do as the editor. The same model now answers differently, so the
    // lookup is made anew and not remembered from the first loop; the CR LF must be dropped for it
    // to succeed.
    WriteFileText(KvaneEditorPathFile(), "/bin/true\r\n");
    // 3, 5 and 6 stay absent even with an editor, although 3 and 5 are values that Load accepts.
    for (int flavor = 0; flavor <= 6; ++flavor)
        EXPECT_EQ(model.PhotoshopFlavorExists(flavor), flavor == 0 || flavor == 1 || flavor == 2 || flavor == 4)
            << flavor;
}

TEST(KvanePaletteModel, AFirstRunDetectsTheNewestEditorFlavorAndScansThePresets)
{
    ScopedTestHome home;
    KvaneSetBridgeProgram("");
    WriteFileText(KvaneEditorPathFile(), "/bin/true\n");
    // A folder below the preset base path becomes a category under its own name.
    std::string category = KvanePaletteModel::GetPresetBasePath() + "/Warm";
    ASSERT_TRUE(MakeFolders(category, 0755));
    // The contents are not a readable preset, yet the scan must still list the category.
    WriteFileText(category + "/Glow.kvpe", "not a property list");
    // The first request builds the instance, so the preference and the preset folder have to be in
    // place before this line.
    KvanePaletteModel& model = KvanePaletteModel::SharedInstance();
    // 4 is the highest of the flavors that exist when an editor is found.
    EXPECT_EQ(model.m_editWith, 4);
    ASSERT_NE(model.PresetModel(), nullptr);
    ASSERT_NE(model.PresetDataSource(), nullptr);
    ASSERT_EQ(model.PresetModel()->GetPresetCategories().size(), 1u);
    EXPECT_EQ(model.PresetModel()->GetPresetCategories()[0]->name, "Warm");
    // Only the path is compared; the test makes no such file.
    EXPECT_EQ(KvanePaletteModel::GetDefaultPreset(),
              KvanePaletteModel::GetPresetBasePath() + "/Recently Used/Last Used 1.kvpe");
    // The instance would outlive this test's home and be handed to the next caller with its
    // presets.
    KvanePaletteModel::Destroy();
}

} // namespace
