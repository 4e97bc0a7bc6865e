// The preset lists' data source over a tree built in the test: the root,
// categories with, without and with empty children, and presets.
#include <gtest/gtest.h>

#include <memory>

#include "ZKvanePresetDataSource.h"

namespace {

std::shared_ptr<ZKvanePresetEntry> PresetNamed(const std::string& name)
{
    auto preset = std::make_shared<ZKvanePresetEntry>();
    preset->name = name;
    preset->path = "/presets/" + name + ".kvpe";
    return preset;
}

// Passing nullopt leaves the category with no child list at all, which differs from an empty list:
// both count 0 children, but only the empty list makes the category expandable.
std::shared_ptr<ZKvanePresetEntry> CategoryNamed(const std::string& name, std::optional<ZKvanePresetTree> children)
{
    auto category = std::make_shared<ZKvanePresetEntry>();
    category->name = name;
    category->children = std::move(children);
    return category;
}

class PresetBrowserDataSource : public ::testing::Test {
protected:
    std::shared_ptr<ZKvanePresetTree> tree = std::make_shared<ZKvanePresetTree>(
        ZKvanePresetTree{CategoryNamed("Full", ZKvanePresetTree{PresetNamed("One"), PresetNamed("Two")}),
                         CategoryNamed("Empty", ZKvanePresetTree{}), CategoryNamed("Unlisted", std::nullopt)});
    // The source works on the same tree object the fixture holds, so a test can change the tree
    // and see the change through the source. The tree must be declared first, since the source is
    // initialised from it.
    ZKvanePresetDataSource source{tree};
};

TEST_F(PresetBrowserDataSource, TheRootAndEachCategoryAnswerTheirChildren)
{
    // A null item stands for the root.
    EXPECT_EQ(source.NumberOfChildrenOfItem(nullptr), 3);
    ZKvanePresetEntry* full = source.ChildOfItemAtIndex(nullptr, 0);
    ASSERT_EQ(full, (*tree)[0].get());
    EXPECT_EQ(source.NumberOfChildrenOfItem(full), 2);
    EXPECT_EQ(source.ChildOfItemAtIndex(full, 1)->name, "Two");
    EXPECT_EQ(source.NumberOfChildrenOfItem(source.ChildOfItemAtIndex(full, 1)), 0);
    EXPECT_EQ(source.NumberOfChildrenOfItem((*tree)[2].get()), 0);

    struct OutOfRange {
        const ZKvanePresetEntry* item;
        int index;
    };
    // The indexes lie just outside each list: 3 and -1 for the root's three entries, 2 for the two
    // presets in "Full", and 0 for "Empty" and "Unlisted", which have no first child. Each must
    // give null.
    for (const OutOfRange& asked : {OutOfRange{nullptr, 3}, OutOfRange{nullptr, -1}, OutOfRange{full, 2},
                                    OutOfRange{(*tree)[1].get(), 0}, OutOfRange{(*tree)[2].get(), 0}})
        EXPECT_EQ(source.ChildOfItemAtIndex(asked.item, asked.index), nullptr) << asked.index;
}

TEST_F(PresetBrowserDataSource, ACategoryWithChildrenEvenNoneIsExpandableAndAPresetNever)
{
    EXPECT_TRUE(source.IsItemExpandable((*tree)[0].get()));
    EXPECT_TRUE(source.IsItemExpandable((*tree)[1].get()));
    EXPECT_FALSE(source.IsItemExpandable((*tree)[2].get())) << "shown, but cannot be opened";
    EXPECT_FALSE(source.IsItemExpandable((*(*tree)[0]->children)[0].get()));
    EXPECT_FALSE(source.IsItemExpandable(nullptr));
}

TEST_F(PresetBrowserDataSource, OnlyTheNameColumnHasValuesAndTheFlatHalfServesNoRows)
{
    EXPECT_EQ(source.ObjectValueForTableColumnByItem("name", (*tree)[1].get()), "Empty");
    EXPECT_EQ(source.ObjectValueForTableColumnByItem("name", (*(*tree)[0]->children)[0].get()), "One");
    // The preset does have a path, yet a column other than "name" must still answer nothing.
    EXPECT_EQ(source.ObjectValueForTableColumnByItem("path", (*(*tree)[0]->children)[0].get()), std::nullopt);
    EXPECT_EQ(source.ObjectValueForTableColumnByItem("name", nullptr), std::nullopt);
    EXPECT_EQ(source.NumberOfRows(), 0);
    EXPECT_EQ(source.ObjectValueForColumnRow(0, 0), std::nullopt);
    EXPECT_EQ(source.GetItemTextAtIndex(0), std::nullopt);
}

TEST_F(PresetBrowserDataSource, ItAlwaysShowsTheTreeAsItNowIs)
{
    // The argument is evaluated before the insertion, so index 0 still means "Full" and the new
    // category shares its entry "Two". Afterwards each old entry stands one row lower: "Unlisted"
    // moves from 2 to 3.
    tree->insert(tree->begin(), CategoryNamed("Search Results", ZKvanePresetTree{(*(*tree)[0]->children)[1]}));
    EXPECT_EQ(source.NumberOfChildrenOfItem(nullptr), 4);
    EXPECT_EQ(source.ChildOfItemAtIndex(source.ChildOfItemAtIndex(nullptr, 0), 0)->name, "Two");
    EXPECT_EQ(source.RowOfCategory((*tree)[3].get()), 3);
    EXPECT_EQ(source.RowOfCategory(nullptr), -1);
}

} // namespace
