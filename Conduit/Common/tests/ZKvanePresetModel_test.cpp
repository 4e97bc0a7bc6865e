// The preset browser's tree and search on a real presets folder in a
// temporary home.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZKvanePresetModel.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace fs = std::filesystem;

namespace {

// An empty argument leaves its key out altogether, so two empty texts still give a valid
// dictionary that holds only the brightness. The image text goes in as it stands and must already
// be base64.
std::string PresetFileText(const std::string& author, const std::string& description, const std::string& image64 = "")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    if (!author.empty())
        text += "<key>author</key><string>" + author + "</string>\n";
    if (!description.empty())
        text += "<key>description</key><string>" + description + "</string>\n";
    if (!image64.empty())
        text += "<key>previewImage</key><data>" + image64 + "</data>\n";
    return text + "<key>brightness</key><integer>3</integer>\n</dict>\n</plist>\n";
}

class PresetBrowserModel : public ::testing::Test {
protected:
    std::string Folder()
    {
        std::string folder;
        static_cast<void>(GetStackPresetFolderPath(folder));
        return folder;
    }
    void AddPreset(const std::string& category, const std::string& file, const std::string& text)
    {
        // A category folder that already exists is no error here, so several presets can be added
        // to the same one.
        fs::create_directories(Folder() + "/" + category);
        WriteFileText(Folder() + "/" + category + "/" + file, text);
    }
    // The child list is dereferenced without a check, so this is only for entries that have one,
    // never for a preset.
    static std::vector<std::string> Names(const ZKvanePresetEntry& category)
    {
        std::vector<std::string> names;
        for (const auto& child : *category.children)
            names.push_back(child->name);
        return names;
    }
    // Searches the categories alone, so presets at the top of the folder are not found. The
    // pointer returned belongs to the model's tree and must not outlive it; it is null when
    // nothing matches.
    ZKvanePresetEntry* Preset(const ZKvanePresetModel& model, const std::string& category, const std::string& name)
    {
        for (ZKvanePresetEntry* entry : model.GetPresetCategories())
            if (entry->name == category)
                for (const auto& child : *entry->children)
                    if (child->name == name)
                        return child.get();
        return nullptr;
    }

    // Built before the test body runs, so a model created in the body already reads the temporary
    // home.
    ScopedTestHome home;
};

TEST_F(PresetBrowserModel, AnEmptyFolderGivesNoCategoriesAndASearchShowsTheResultsAlone)
{
    ZKvanePresetModel model;
    EXPECT_TRUE(fs::is_directory(Folder())) << "the presets folder is made when missing";
    EXPECT_TRUE(model.GetPresetCategories().empty());
    model.PerformSearch("warm");
    // The results entry appears even when nothing matches, and here it is the whole tree because
    // there are no categories.
    ASSERT_EQ(model.Tree()->size(), 1u);
    EXPECT_EQ(model.Tree()->front()->name, "Search Results");
    EXPECT_TRUE(model.Tree()->front()->children->empty());
}

TEST_F(PresetBrowserModel, CategoriesAreTheSubFoldersAndPresetsTheirKvpeFilesInNameOrder)
{
    // "Soft" is written before "Bold", and "Portraits" before "Landscapes", so the expected order
    // cannot come from the order of creation.
    AddPreset("Portraits", "Soft.kvpe", PresetFileText("Ann", "gentle"));
    AddPreset("Portraits", "Bold.kvpe", PresetFileText("Bo", "strong"));
    AddPreset("Portraits", "notes.txt", "not a preset");
    AddPreset("Landscapes", "Dawn.KVPE", PresetFileText("Cy", "early"));
    // Neither a preset lying directly in the folder nor a folder whose name begins with a dot may
    // count as a category, hence the two expected below.
    WriteFileText(Folder() + "/Loose.kvpe", PresetFileText("", ""));
    fs::create_directories(Folder() + "/.hidden");

    ZKvanePresetModel model;
    const std::vector<ZKvanePresetEntry*> categories = model.GetPresetCategories();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->name, "Landscapes");
    EXPECT_EQ(categories[1]->name, "Portraits");
    EXPECT_EQ(Names(*categories[1]), (std::vector<std::string>{"Bold", "Soft"}));

    // A capital extension: listed without it, and its path opens.
    ASSERT_EQ(Names(*categories[0]), std::vector<std::string>{"Dawn"});
    ZKvanePresetEntry* dawn = categories[0]->children->front().get();
    EXPECT_TRUE(ZKvanePresetModel::ItemIsPreset(dawn));
    EXPECT_EQ(ZKvanePresetModel::GetPresetPath(dawn), Folder() + "/Landscapes/Dawn.KVPE");
    EXPECT_TRUE(fs::is_regular_file(ZKvanePresetModel::GetPresetPath(dawn)));
    EXPECT_EQ(ZKvanePresetModel::GetPresetAuthor(dawn), "Cy");
    EXPECT_FALSE(ZKvanePresetModel::ItemIsPreset(categories[0]));
    EXPECT_EQ(ZKvanePresetModel::GetPresetPath(categories[0]), "");
}

TEST_F(PresetBrowserModel, PresetsAtTheTopOfTheFolderComeFirstInNameOrderAndAreSearched)
{
    // Again written against name order. Three entries are expected: the two presets, then the
    // sub-folder, with the text file left out.
    WriteFileText(Folder() + "/Zest.kvpe", PresetFileText("Zoe", "warm top"));
    WriteFileText(Folder() + "/Amber Light.KVPE", PresetFileText("", ""));
    WriteFileText(Folder() + "/readme.txt", "not a preset");
    AddPreset("Portraits", "Warm Skin.kvpe", PresetFileText("Ann", "faces"));

    ZKvanePresetModel model;
    const ZKvanePresetTree& tree = *model.Tree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0]->name, "Amber Light");
    EXPECT_EQ(tree[1]->name, "Zest");
    EXPECT_EQ(tree[2]->name, "Portraits");
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(ZKvanePresetModel::ItemIsPreset(tree[i].get()));
        EXPECT_FALSE(tree[i]->children.has_value()) << "a preset has no children to expand";
    }
    EXPECT_EQ(ZKvanePresetModel::GetPresetPath(tree[0].get()), Folder() + "/Amber Light.KVPE");
    EXPECT_EQ(ZKvanePresetModel::GetPresetAuthor(tree[1].get()), "Zoe");
    ASSERT_EQ(model.GetPresetCategories().size(), 1u) << "the categories stay the sub-folders alone";

    // Kept by shared pointer before the search, because the results entry then takes the front of
    // the tree and index 1 no longer means "Zest".
    const std::shared_ptr<ZKvanePresetEntry> zest = tree[1];
    model.PerformSearch("warm");
    // "Zest" matches through its description and "Warm Skin" through its name; the match from the
    // top of the folder comes before the one in a category.
    EXPECT_EQ(Names(*model.Tree()->front()), (std::vector<std::string>{"Zest", "Warm Skin"}));
    EXPECT_EQ(model.Tree()->front()->children->front(), zest) << "the results hold the preset itself";
}

TEST_F(PresetBrowserModel, SearchIgnoresCaseInNamesAuthorsAndDescriptionsAndListsEachPresetOnce)
{
    AddPreset("A", "WarmGlow.kvpe", PresetFileText("x", "warm evening light")); // name and description
    AddPreset("A", "Cool.kvpe", PresetFileText("x", "for a warm day"));         // description, lower case
    AddPreset("A", "Plain.kvpe", PresetFileText("x", "nothing"));
    AddPreset("B", "Neutral.kvpe", PresetFileText("Warmington", "by author")); // author
    AddPreset("B", "Été.kvpe", PresetFileText("x", "summer"));

    ZKvanePresetModel model;
    model.PerformSearch("WARM");
    ASSERT_TRUE(model.SearchIsShown());
    // Results follow the tree: category A in name order, then B. "Cool" matches by description and
    // "Neutral" by author, while "WarmGlow" matches twice but is listed once.
    EXPECT_EQ(Names(*model.Tree()->front()), (std::vector<std::string>{"Cool", "WarmGlow", "Neutral"}));
    EXPECT_EQ(model.Tree()->front()->children->front().get(), Preset(model, "A", "Cool"))
        << "the results hold the presets themselves";

    // The capital and small accented letters are different byte sequences in UTF-8, so ignoring
    // case for ASCII letters alone would fail one of these two searches.
    model.PerformSearch("ÉTÉ");
    EXPECT_EQ(Names(*model.Tree()->front()), std::vector<std::string>{"Été"});
    model.PerformSearch("été");
    EXPECT_EQ(Names(*model.Tree()->front()), std::vector<std::string>{"Été"});
    model.PerformSearch("");
    EXPECT_TRUE(model.Tree()->front()->children->empty()) << "an empty text matches nothing";
}

TEST_F(PresetBrowserModel, SearchingTwiceKeepsOneResultsCategoryAndClearingRemovesAndEmptiesIt)
{
    AddPreset("A", "One.kvpe", PresetFileText("x", "y"));
    ZKvanePresetModel model;
    // The name is set before the first search, which is when the results entry is first needed.
    model.SetLocalizedNames("Found");
    model.PerformSearch("one");
    model.PerformSearch("on");
    // Both texts match "One". The second search must reuse the results entry, leaving two entries:
    // the results and category A.
    ASSERT_EQ(model.Tree()->size(), 2u);
    EXPECT_EQ(model.Tree()->front()->name, "Found");
    EXPECT_EQ(model.GetPresetCategories().size(), 1u) << "the results are no category of their own";
    // This shared pointer keeps the results entry alive once clearing has taken it out of the
    // tree, so that its emptied child list can still be examined.
    const auto results = model.Tree()->front();

    model.ClearSearch();
    ASSERT_EQ(model.Tree()->size(), 1u);
    EXPECT_EQ(model.Tree()->front()->name, "A");
    EXPECT_TRUE(results->children->empty());
    model.ClearSearch();
    EXPECT_EQ(model.Tree()->size(), 1u) << "clearing twice takes nothing else away";
}

TEST_F(PresetBrowserModel, MetadataComesFromTheFileAndMissingTextsBecomeEmpty)
{
    AddPreset("A", "Full.kvpe", PresetFileText("Dee", "rich", "AQID"));
    AddPreset("A", "Bare.kvpe", PresetFileText("", ""));
    ZKvanePresetModel model;

    ZKvanePresetEntry* full = Preset(model, "A", "Full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(ZKvanePresetModel::GetPresetDescription(full), "rich");
    // The base64 text in the file comes back as raw bytes, here three of them.
    EXPECT_EQ(ZKvanePresetModel::GetPresetPreviewImageData(full), (std::vector<uint8_t>{1, 2, 3}));

    ZKvanePresetEntry* bare = Preset(model, "A", "Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(ZKvanePresetModel::GetPresetAuthor(bare), "");
    ASSERT_TRUE(bare->author.has_value()) << "the entry gains an empty author";
    EXPECT_EQ(*bare->author, "");
    EXPECT_FALSE(ZKvanePresetModel::GetPresetPreviewImageData(bare).has_value());
}

TEST_F(PresetBrowserModel, AFileThatIsNoDictionaryKeepsOnlyItsNameAndPathAndIsLogged)
{
    // The first file is well-formed but its root is an array; the second is not XML at all. Both
    // must stay listed.
    AddPreset("A", "Broken.kvpe", "<plist><array/></plist>");
    AddPreset("A", "Garbage.kvpe", "\x01\x02 not xml");
    // The log restarts before the model is built, so the count below covers this model's scan and
    // the later requests only.
    ZarvelErrors::ResetErrorLog("browser test\n");
    ZKvanePresetModel model;
    for (const char* name : {"Broken", "Garbage"}) {
        ZKvanePresetEntry* preset = Preset(model, "A", name);
        ASSERT_NE(preset, nullptr) << name;
        EXPECT_TRUE(preset->path.has_value());
        EXPECT_FALSE(preset->author.has_value()) << name;
        // Asking for the metadata reads the file again and logs again, so each file yields two
        // events, one from the scan and one from here.
        EXPECT_EQ(ZKvanePresetModel::GetMetadata(preset), kZarvelOutOfMemory) << name;
    }
    int logged = 0;
    // The comparison adds 1 or 0. An event counts only when both its code and its source file fit,
    // so other log entries do not disturb the total.
    for (const LoggedEvent& event : LoggedEvents(ReadFileText(ZarvelErrors::LogPath())))
        logged += event.code == kZarvelOutOfMemory && event.From("ZKvanePresetModel.cpp");
    EXPECT_EQ(logged, 4) << "once a read: two at the scan, two asked again";
}

TEST_F(PresetBrowserModel, TheLastUsedPresetLiesInRecentlyUsed)
{
    // Only the path is checked: the test creates no such file and needs no model.
    EXPECT_EQ(ZKvanePresetModel::GetLastUsedPresetPath(), Folder() + "/Recently Used/Last Used 1.kvpe");
}

} // namespace
