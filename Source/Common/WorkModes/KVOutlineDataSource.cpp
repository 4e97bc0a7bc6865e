/*
 * Presents the preset tree as an outline: presets without a category come first, then the
 * categories with their presets as children. Items are small values that refer to a place in the
 * tree: a category item holds the category's pointer, a preset item its parent (null at the top
 * level) and an index. A name is looked up only when asked for, so an item kept across a change of
 * the tree may give another name or none.
 */
#include "KVOutlineDataSource.h"

#include "KVPresetLibrary.h"

int KVOutlineDataSource::NumberOfChildrenOfItem(const KVPresetTreeItem* item) const
{
    if (item == nullptr)
        return static_cast<int>(m_tree.TopLevelPresets().size() + m_tree.GetPresetCategories().size());
    // A category with children unset has none and cannot be expanded; one with an empty list also
    // gives 0 but stays expandable.
    if (!item->IsCategory() || !item->category->children)
        return 0;
    return static_cast<int>(item->category->children->size());
}

std::optional<KVPresetTreeItem> KVOutlineDataSource::ChildOfItemAtIndex(const KVPresetTreeItem* item, int index) const
{
    if (index < 0 || index >= NumberOfChildrenOfItem(item))
        return std::nullopt;
    if (item != nullptr)
        return KVPresetTreeItem{nullptr, item->category, index};
    const int presets = static_cast<int>(m_tree.TopLevelPresets().size());
    if (index < presets)
        return KVPresetTreeItem{nullptr, nullptr, index};
    // With 3 top-level presets, index 4 is category 4 - 3 = 1.
    return KVPresetTreeItem{m_tree.GetPresetCategories()[index - presets], nullptr, -1};
}

bool KVOutlineDataSource::IsItemExpandable(const KVPresetTreeItem& item) const
{
    return item.IsCategory() && item.category->children.has_value();
}

std::optional<std::string> KVOutlineDataSource::ObjectValueForTableColumnByItem(const std::string& column,
                                                                                const KVPresetTreeItem& item) const
{
    // A category has a text only in the name column, while a preset gives its name for any column.
    if (item.IsCategory()) {
        if (column == kNameColumn)
            return item.category->name;
        return std::nullopt;
    }
    const std::vector<std::string>* names = &m_tree.TopLevelPresets();
    if (item.parent != nullptr)
        names = item.parent->children ? &*item.parent->children : nullptr;
    // The index is checked again because the list may have become shorter since the item was made.
    if (names == nullptr || item.index < 0 || item.index >= static_cast<int>(names->size()))
        return std::nullopt;
    return (*names)[item.index];
}

int KVOutlineDataSource::RowOfCategory(const KVPresetCategory* category) const
{
    const std::vector<KVPresetCategory*> categories = m_tree.GetPresetCategories();
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i] == category)
            return static_cast<int>(m_tree.TopLevelPresets().size() + i);
    return -1;
}

std::optional<std::string> KVOutlineDataSource::ObjectValueForColumnRow(int, int row) const
{
    if (row < 0 || row >= NumberOfRows())
        return std::nullopt;
    return GetItemTextAtIndex(row);
}
