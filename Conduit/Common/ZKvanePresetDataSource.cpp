/*
 * Answers an outline list's questions straight from the shared tree, keeping no copy, so a change
 * to the tree shows at the next call. A null item means the root, whose children are the tree's
 * own entries.
 */
#include "ZKvanePresetDataSource.h"

int ZKvanePresetDataSource::NumberOfChildrenOfItem(const ZKvanePresetEntry* item) const
{
    if (!item)
        return static_cast<int>(m_tree->size());
    return item->children ? static_cast<int>(item->children->size()) : 0;
}

ZKvanePresetEntry* ZKvanePresetDataSource::ChildOfItemAtIndex(const ZKvanePresetEntry* item, int index) const
{
    // An item without children gives null here, so it leaves by the same test as a bad index.
    const ZKvanePresetTree* children = item ? (item->children ? &*item->children : nullptr) : m_tree.get();
    if (!children || index < 0 || static_cast<size_t>(index) >= children->size())
        return nullptr;
    return (*children)[static_cast<size_t>(index)].get();
}

bool ZKvanePresetDataSource::IsItemExpandable(const ZKvanePresetEntry* item) const
{
    return item != nullptr && item->children.has_value();
}

std::optional<std::string> ZKvanePresetDataSource::ObjectValueForTableColumnByItem(const std::string& column,
                                                                                   const ZKvanePresetEntry* item) const
{
    if (!item || column != kNameColumn)
        return std::nullopt;
    return item->name;
}

int ZKvanePresetDataSource::RowOfCategory(const ZKvanePresetEntry* category) const
{
    // Entries are compared by address and only at the top level, so a preset inside a category
    // gives -1.
    for (size_t row = 0; row < m_tree->size(); ++row)
        if ((*m_tree)[row].get() == category)
            return static_cast<int>(row);
    return -1;
}
