/*
 * Checks the two-level tree that PresetsDataSource presents over a KVPresetLibrary: presets and
 * categories at the root, presets inside the categories. The fixture writes a folder, loads the
 * library from it and then builds the source on that library. Tests walk the tree by asking for a
 * child count, then a child by index, then that child's name, with a null parent standing for the
 * root. The source answers from the library's present state, so a change made to the library shows
 * in the next call.
 */
#include "KVOutlineDataSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "KVPresetLibrary.h"
#include "ScopedTestHome.h"

namespace fs = std::filesystem;

namespace {

// A presets folder on disk: two presets at the top, a category "Portrait"
// with two presets, and an empty category "Landscape".
class OutlineDataSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = home.path() + "/Presets";
        fs::create_directories(folder + "/Portrait");
        fs::create_directories(folder + "/Landscape");
        for (const char* file : {"Warm.kvpe", "Cool.kvpe", "Portrait/Soft.kvpe", "Portrait/Crisp.kvpe"})
            WriteFileText(folder + "/" + file, "<plist/>");
        // The files must be on disk before LoadPresets runs, since that call is what brings them
        // into the library.
        library = std::make_unique<KVPresetLibrary>(folder);
        library->LoadPresets();
        source = std::make_unique<PresetsDataSource>(*library);
    }

    std::string Name(const std::optional<KVPresetTreeItem>& item) const
    {
        // A missing item reads as "none" and a column without a value as "?", so tests can compare
        // plain strings without dereferencing an empty optional.
        return item ? source->ObjectValueForTableColumnByItem(KVOutlineDataSource::kNameColumn, *item).value_or("?")
                    : "none";
    }

    // Members are destroyed in reverse order: the source goes before the library it was built on,
    // and the test home goes last.
    ScopedTestHome home;
    std::string folder;
    std::unique_ptr<KVPresetLibrary> library;
    std::unique_ptr<PresetsDataSource> source;
};

TEST_F(OutlineDataSource, TheRootListsPresetsThenCategories)
{
    ASSERT_EQ(source->NumberOfChildrenOfItem(nullptr), 4);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(Name(source->ChildOfItemAtIndex(nullptr, i)));
    // The expected order is taken from the library itself, so the test fixes only that presets
    // (rows 0 and 1) precede categories (rows 2 and 3). The set below then checks the names
    // without regard to order.
    std::vector<std::string> expected = library->TopLevelPresets();
    for (const KVPresetCategory* category : library->GetPresetCategories())
        expected.push_back(category->name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Warm", "Cool", "Portrait", "Landscape"}));
    EXPECT_EQ(Name(source->ChildOfItemAtIndex(nullptr, 4)), "none");
    EXPECT_EQ(Name(source->ChildOfItemAtIndex(nullptr, -1)), "none");
}

TEST_F(OutlineDataSource, CategoriesHoldTheirPresets)
{
    // A category item carries the category pointer and index -1. A top-level preset item has null
    // pointers and its index among the top-level presets.
    const KVPresetTreeItem portrait{library->FindCategory("Portrait"), nullptr, -1};
    EXPECT_TRUE(source->IsItemExpandable(portrait));
    ASSERT_EQ(source->NumberOfChildrenOfItem(&portrait), 2);
    std::set<std::string> children{Name(source->ChildOfItemAtIndex(&portrait, 0)),
                                   Name(source->ChildOfItemAtIndex(&portrait, 1))};
    EXPECT_EQ(children, (std::set<std::string>{"Soft", "Crisp"}));
    EXPECT_EQ(Name(source->ChildOfItemAtIndex(&portrait, 2)), "none");

    const std::optional<KVPresetTreeItem> soft = source->ChildOfItemAtIndex(&portrait, 0);
    EXPECT_FALSE(source->IsItemExpandable(*soft));
    EXPECT_EQ(source->NumberOfChildrenOfItem(&*soft), 0);
    // The row counts the two top-level presets first, so Portrait is at 2 when the library lists
    // it first and at 3 when Landscape comes before it.
    EXPECT_EQ(source->RowOfCategory(portrait.category),
              static_cast<int>(library->TopLevelPresets().size()) +
                  (library->GetPresetCategories()[0] == portrait.category ? 0 : 1));
}

TEST_F(OutlineDataSource, AnEmptyCategoryIsExpandableAndOneWithoutAListIsNot)
{
    KVPresetCategory* landscape = library->FindCategory("Landscape");
    // The item points at the library's own category object, so the reset below is seen through
    // this same item.
    const KVPresetTreeItem item{landscape, nullptr, -1};
    EXPECT_TRUE(source->IsItemExpandable(item));
    EXPECT_EQ(source->NumberOfChildrenOfItem(&item), 0);
    landscape->children.reset(); // as when its folder could not be listed
    EXPECT_FALSE(source->IsItemExpandable(item));
    EXPECT_EQ(source->NumberOfChildrenOfItem(&item), 0);
    EXPECT_EQ(Name(source->ChildOfItemAtIndex(&item, 0)), "none");
}

TEST_F(OutlineDataSource, ACategoryAnswersOnlyItsNameColumn)
{
    const KVPresetTreeItem portrait{library->FindCategory("Portrait"), nullptr, -1};
    EXPECT_EQ(source->ObjectValueForTableColumnByItem("name", portrait), "Portrait");
    EXPECT_EQ(source->ObjectValueForTableColumnByItem("children", portrait), std::nullopt);
    const KVPresetTreeItem preset{nullptr, nullptr, 0};
    // A preset gives its name whatever the column identifier is, unlike a category.
    EXPECT_EQ(source->ObjectValueForTableColumnByItem("anything", preset), library->TopLevelPresets()[0]);
    EXPECT_EQ(source->ObjectValueForTableColumnByItem("name", KVPresetTreeItem{nullptr, nullptr, 9}), std::nullopt)
        << "an item left over from a larger tree";
}

TEST_F(OutlineDataSource, TheListShowsTheTreeAsItIsNow)
{
    ASSERT_NE(library->CreateCategory("Night"), nullptr);
    // The source is neither rebuilt nor notified: the four root rows become five, and the new
    // category takes the last index, 4.
    EXPECT_EQ(source->NumberOfChildrenOfItem(nullptr), 5);
    EXPECT_EQ(Name(source->ChildOfItemAtIndex(nullptr, 4)), "Night");
}

TEST_F(OutlineDataSource, TheFlatHalfServesNoRowsAndNothingIsWritten)
{
    EXPECT_EQ(source->NumberOfRows(), 0);
    EXPECT_EQ(source->ObjectValueForColumnRow(0, 0), std::nullopt);
    EXPECT_EQ(source->GetItemTextAtIndex(0), std::nullopt);
    // Kept as a copy, so the same item can be looked up again after the setters and Clear to show
    // that its name is unchanged.
    const KVPresetTreeItem first = *source->ChildOfItemAtIndex(nullptr, 0);
    const std::string before = Name(first);
    source->SetObjectValueForColumnRow("Renamed", 0, 0);
    source->SetObjectValueForTableColumnByItem("Renamed", "name", first);
    source->SetItemTextAtIndex("Renamed", 0);
    source->Clear();
    EXPECT_EQ(Name(first), before);
    EXPECT_EQ(source->NumberOfChildrenOfItem(nullptr), 4);
}

TEST(OutlineDataSourceEmpty, AnEmptyTreeHasNoRows)
{
    ScopedTestHome home;
    fs::create_directories(home.path() + "/Presets");
    KVPresetLibrary library(home.path() + "/Presets");
    library.LoadPresets();
    const PresetsDataSource source(library);
    EXPECT_EQ(source.NumberOfChildrenOfItem(nullptr), 0);
    EXPECT_EQ(source.ChildOfItemAtIndex(nullptr, 0), std::nullopt);
}

} // namespace
