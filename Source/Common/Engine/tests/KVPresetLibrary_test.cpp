/*
 * Runs KVPresetLibrary against a real folder tree and checks that its list in memory and the files
 * on disk stay in step through saving, renaming, moving and deleting. The fixture writes the tree
 * first, then constructs the library and calls LoadPresets(), which reads it. Each preset carries
 * its own brightness, so a test can tell whose content ended up under a name after an overwrite.
 * Alerts raised by the library are collected in a list.
 */
#include "KVPresetLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KVPresetFile.h"
#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"

namespace fs = std::filesystem;

namespace {

ProStateData WithBrightness(int brightness)
{
    ProStateData s;
    s.SetFactoryDefaults();
    s.mToneData.mBrightness = brightness;
    return s;
}

// Goes through KVPresetFile::Save directly, so the starting files don't depend on the library that
// is being tested.
std::string PresetBytes(int brightness)
{
    std::string xml;
    EXPECT_EQ(KVPresetFile::Save(WithBrightness(brightness), nullptr, nullptr, xml), 0);
    return xml;
}

class PresetLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = home.data() + "/Presets";
        fs::create_directories(folder + "/Portraits");
        fs::create_directories(folder + "/Landscapes");
        WriteFileText(folder + "/Alpha.kvpe", PresetBytes(10));
        // The uppercase extension must be accepted, while the next two files, one hidden and one
        // with another extension, must stay out of the list.
        WriteFileText(folder + "/Bravo.KVPE", PresetBytes(20));
        WriteFileText(folder + "/.hidden.kvpe", PresetBytes(30));
        WriteFileText(folder + "/notes.txt", "not a preset");
        WriteFileText(folder + "/Portraits/Soft.kvpe", PresetBytes(40));
        WriteFileText(folder + "/Portraits/Hard.kvpe", PresetBytes(50));
        library = std::make_unique<KVPresetLibrary>(folder);
        library->SetAlertHandler([this](int code) { alerts.push_back(code); });
        library->LoadPresets();
    }

    // The order in which a directory is read isn't defined, so lists that come from disk are
    // sorted before they are compared.
    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads the file itself and not the library's list, to show which content is really on disk.
    int BrightnessOf(const std::string& path)
    {
        ProStateData s;
        EXPECT_EQ(KVPresetFile::Load(ReadFileText(path), s), 0) << path;
        return s.mToneData.mBrightness;
    }

    // Declared first and so destroyed last, after the library that works inside it.
    ScopedTestHome home;
    std::string folder;
    std::unique_ptr<KVPresetLibrary> library;
    std::vector<int> alerts;
};

TEST_F(PresetLibrary, TreeListsPresetsAndOneLevelOfCategories)
{
    EXPECT_EQ(Sorted(library->TopLevelPresets()), (std::vector<std::string>{"Alpha", "Bravo"}));
    KVPresetCategory* portraits = library->FindCategory("Portraits");
    ASSERT_NE(portraits, nullptr);
    ASSERT_TRUE(portraits->children.has_value());
    EXPECT_EQ(Sorted(*portraits->children), (std::vector<std::string>{"Hard", "Soft"}));
    EXPECT_EQ(library->GetPresetCategories().size(), 2u);
    EXPECT_TRUE(library->CategoryExists("Landscapes"));
    EXPECT_FALSE(library->CategoryExists("Nothing"));
    EXPECT_TRUE(library->PresetExists(portraits, "Soft"));
    EXPECT_FALSE(library->PresetExists(nullptr, "Alpha"));  // a category is required
}

TEST_F(PresetLibrary, PresetListedWithAnUppercaseExtensionOpens)
{
    ProStateData s;
    // The listed name has lost its extension, so on a file system that tells case apart, adding
    // .kvpe to it would not find Bravo.KVPE.
    ASSERT_EQ(library->LoadPreset(nullptr, "Bravo", s), 0);
    EXPECT_EQ(s.mToneData.mBrightness, 20);
}

TEST_F(PresetLibrary, SaveLoadAndMetadata)
{
    KVPresetCategory* landscapes = library->FindCategory("Landscapes");
    const std::string author = "Kim", description = "Evening";
    ASSERT_EQ(library->SavePreset(landscapes, "Dusk", WithBrightness(-30), &author, &description), 0);
    // Saving under the same name replaces the whole file and adds no second entry. The description
    // from the first save is gone too, which is why the marker "kept" survives below.
    ASSERT_EQ(library->SavePreset(landscapes, "Dusk", WithBrightness(-31), &author, nullptr), 0);
    EXPECT_EQ(*landscapes->children, (std::vector<std::string>{"Dusk"}));
    ProStateData loaded;
    ASSERT_EQ(library->LoadPreset(landscapes, "Dusk", loaded), 0);
    EXPECT_EQ(loaded.mToneData.mBrightness, -31);
    std::string readAuthor, readDescription = "kept";
    ASSERT_EQ(library->GetMetadata(landscapes, "Dusk", readAuthor, readDescription), 0);
    EXPECT_EQ(readAuthor, "Kim");
    EXPECT_EQ(readDescription, "kept");
    // A missing preset isn't an error when asking for metadata, unlike loading, which returns -1.
    EXPECT_EQ(library->GetMetadata(landscapes, "Missing", readAuthor, readDescription), 0);
}

TEST_F(PresetLibrary, UnreadableAndMalformedFiles)
{
    ProStateData s = WithBrightness(5);
    // A file that can't be read gives -1 without an alert; only the malformed one further down
    // raises 16104. Both leave the caller's settings alone.
    EXPECT_EQ(library->LoadPreset(folder + "/none.kvpe", s), -1);
    EXPECT_TRUE(alerts.empty());
    WriteFileText(folder + "/Broken.kvpe", "<plist><dict><key>kToneBrightnessKey</key><real>3</real></dict></plist>");
    EXPECT_EQ(library->LoadPreset(nullptr, "Broken", s), -1);
    EXPECT_EQ(alerts, (std::vector<int>{16104}));
    EXPECT_EQ(s.mToneData.mBrightness, 5);
}

TEST_F(PresetLibrary, NamesThatWouldEscapeTheLibraryAreRefused)
{
    for (const char* name : {"", ".", "..", "a/b", ".secret", "../Presets"}) {
        EXPECT_EQ(library->CreateCategory(name), nullptr) << name;
        EXPECT_EQ(library->SavePreset(library->FindCategory("Portraits"), name, WithBrightness(1), nullptr, nullptr),
                  kZarvelBadArgument)
            << name;
    }
    // Deleting "no category" must never remove the library itself.
    EXPECT_EQ(library->DeleteCategory(nullptr), 0);
    // Built by hand, since CreateCategory() refuses the name. Joined to the library folder, it
    // would point at the parent. Both deletions return 0 although nothing is removed, so the files
    // have to be checked as well.
    KVPresetCategory bogus{"..", std::nullopt};
    EXPECT_EQ(library->DeleteCategory(&bogus), 0);
    EXPECT_TRUE(fs::exists(folder + "/Alpha.kvpe"));
    EXPECT_FALSE(fs::exists(home.data() + "/.kvpe"));
}

TEST_F(PresetLibrary, CategoriesAreCreatedAndDeleted)
{
    KVPresetCategory* created = library->CreateCategory("Travel");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(fs::is_directory(folder + "/Travel"));
    ASSERT_EQ(library->SavePreset(created, "Beach", WithBrightness(3), nullptr, nullptr), 0);
    // The category still holds a preset, so deleting it has to remove the folder with its
    // contents.
    EXPECT_EQ(library->DeleteCategory(created), 0);
    EXPECT_FALSE(fs::exists(folder + "/Travel"));
    EXPECT_EQ(library->FindCategory("Travel"), nullptr);
}

TEST_F(PresetLibrary, DeletePreset)
{
    KVPresetCategory* portraits = library->FindCategory("Portraits");
    EXPECT_EQ(library->DeletePreset(portraits, "Soft"), 0);
    EXPECT_FALSE(fs::exists(folder + "/Portraits/Soft.kvpe"));
    EXPECT_EQ(*portraits->children, (std::vector<std::string>{"Hard"}));
}

TEST_F(PresetLibrary, RenameOverAnExistingNameLeavesOneEntry)
{
    KVPresetCategory* portraits = library->FindCategory("Portraits");
    ASSERT_EQ(library->RenamePreset(portraits, "Soft", "Hard"), 0);
    EXPECT_EQ(*portraits->children, (std::vector<std::string>{"Hard"}));
    EXPECT_FALSE(fs::exists(folder + "/Portraits/Soft.kvpe"));
    // The renamed file wins: Soft had 40 and the replaced Hard had 50.
    EXPECT_EQ(BrightnessOf(folder + "/Portraits/Hard.kvpe"), 40);
    ASSERT_EQ(library->RenamePreset(portraits, "Hard", "Gentle"), 0);
    EXPECT_EQ(*portraits->children, (std::vector<std::string>{"Gentle"}));
    // A rename that fails must not touch the list, or it would show a name without a file.
    EXPECT_NE(library->RenamePreset(portraits, "Missing", "Other"), 0);
    EXPECT_EQ(*portraits->children, (std::vector<std::string>{"Gentle"}));
}

TEST_F(PresetLibrary, MoveIntoACategoryThatListsTheNameAlready)
{
    KVPresetCategory* portraits = library->FindCategory("Portraits");
    KVPresetCategory* landscapes = library->FindCategory("Landscapes");
    // Puts a different Soft in the target with 70, so the 40 expected below proves that the moved
    // file replaced it.
    ASSERT_EQ(library->SavePreset(landscapes, "Soft", WithBrightness(70), nullptr, nullptr), 0);
    ProStateData current;
    ASSERT_EQ(library->MovePreset(portraits, "Soft", landscapes, "Soft", current), 0);
    EXPECT_EQ(current.mToneData.mBrightness, 40);  // the moved preset became current
    EXPECT_EQ(*landscapes->children, (std::vector<std::string>{"Soft"}));
    EXPECT_EQ(*portraits->children, (std::vector<std::string>{"Hard"}));
    EXPECT_FALSE(fs::exists(folder + "/Portraits/Soft.kvpe"));
    EXPECT_EQ(BrightnessOf(folder + "/Landscapes/Soft.kvpe"), 40);
}

TEST_F(PresetLibrary, MoveWithinACategoryIsARename)
{
    KVPresetCategory* portraits = library->FindCategory("Portraits");
    ProStateData current;
    // With the same category on both sides, the old name has to leave the very list that the new
    // one joins.
    ASSERT_EQ(library->MovePreset(portraits, "Hard", portraits, "Crisp", current), 0);
    EXPECT_EQ(Sorted(*portraits->children), (std::vector<std::string>{"Crisp", "Soft"}));
    EXPECT_EQ(BrightnessOf(folder + "/Portraits/Crisp.kvpe"), 50);
    EXPECT_FALSE(fs::exists(folder + "/Portraits/Hard.kvpe"));
}

TEST_F(PresetLibrary, SevenSavesKeepTheLastSixNewestFirst)
{
    ASSERT_EQ(library->SaveLastUsedPreset(WithBrightness(1)), 0);
    EXPECT_TRUE(fs::exists(folder + "/Recently Used/Last Used 1.kvpe"));
    EXPECT_FALSE(fs::exists(folder + "/Recently Used/Last Used 2.kvpe"));
    for (int run = 2; run <= 7; ++run)
        ASSERT_EQ(library->SaveLastUsedPreset(WithBrightness(run)), 0);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder + "/Recently Used"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"Last Used 1.kvpe", "Last Used 2.kvpe", "Last Used 3.kvpe",
                                                       "Last Used 4.kvpe", "Last Used 5.kvpe", "Last Used 6.kvpe"}));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(BrightnessOf(library->LastUsedPath(n)), 8 - n) << n;
    std::string author = "x", description;
    ASSERT_EQ(KVPresetFile::GetMetadata(ReadFileText(library->LastUsedPath(1)), author, description), 0);
    EXPECT_EQ(author, "");
    EXPECT_FALSE(description.empty());
}

TEST_F(PresetLibrary, DefaultFolderIsTheProductLibrary)
{
    // Without a folder argument the library picks its place under the test home's data folder, and
    // the folder exists before LoadPresets() is called.
    KVPresetLibrary product;
    EXPECT_EQ(product.Folder(), home.data() + "/Zarvel Software/Kalvane 3/Presets");
    EXPECT_TRUE(fs::is_directory(product.Folder()));
}

} // namespace
