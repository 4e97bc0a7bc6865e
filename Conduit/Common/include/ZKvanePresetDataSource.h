#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZKvanePresetEntry.h"

// The preset lists' data: a read-only view of the preset browser's tree
// that always shows its current contents. A null item stands for the
// root; the only column is "name". The flat-table half serves no rows and
// the setters do nothing.
class ZKvanePresetDataSource {
public:
    static constexpr const char* kNameColumn = "name";

    explicit ZKvanePresetDataSource(std::shared_ptr<const ZKvanePresetTree> tree) : m_tree(std::move(tree)) {}
    virtual ~ZKvanePresetDataSource() = default;
    ZKvanePresetDataSource(const ZKvanePresetDataSource&) = delete;
    ZKvanePresetDataSource& operator=(const ZKvanePresetDataSource&) = delete;

    int NumberOfChildrenOfItem(const ZKvanePresetEntry* item) const;
    // Null when the index is not below the item's child count.
    ZKvanePresetEntry* ChildOfItemAtIndex(const ZKvanePresetEntry* item, int index) const;
    // A category with children, even none; never a preset.
    bool IsItemExpandable(const ZKvanePresetEntry* item) const;
    // The entry's name for the name column; none for another column.
    std::optional<std::string> ObjectValueForTableColumnByItem(const std::string& column,
                                                               const ZKvanePresetEntry* item) const;
    // The place of a category among the root's children; -1 when it is not
    // in the tree.
    int RowOfCategory(const ZKvanePresetEntry* category) const;

    int NumberOfRows() const { return 0; }
    std::optional<std::string> ObjectValueForColumnRow(int, int) const { return std::nullopt; }
    std::optional<std::string> GetItemTextAtIndex(int) const { return std::nullopt; }
    void SetObjectValueForColumnRow(const std::string&, int, int) {}
    void SetObjectValueForTableColumnByItem(const std::string&, const std::string&, const ZKvanePresetEntry*) {}
    void Clear() {}
    void SetItemTextAtIndex(const char*, int) {}

private:
    std::shared_ptr<const ZKvanePresetTree> m_tree;
};
