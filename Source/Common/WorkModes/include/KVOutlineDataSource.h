#pragma once

#include <optional>
#include <string>

class KVPresetLibrary;
struct KVPresetCategory;

// One entry of the preset tree: a category, or a preset at the top level or
// in a category. Valid until the tree changes.
struct KVPresetTreeItem {
    // Set for a category.
    const KVPresetCategory* category = nullptr;
    // A preset's category; null for a preset at the top level.
    const KVPresetCategory* parent = nullptr;
    // A preset's place in its list.
    int index = -1;

    bool IsCategory() const { return category != nullptr; }
    bool operator==(const KVPresetTreeItem&) const = default;
};

// The data behind the full-control window's preset list: a read-only view
// of the model's preset tree (presets at the top level, then categories that
// hold presets), always showing its current contents. A null item stands
// for the root. The flat-table half serves no rows, and every change goes
// through the preset dialogs, so the setters do nothing.
class KVOutlineDataSource {
public:
    // The column whose values are the names.
    static constexpr const char* kNameColumn = "name";

    explicit KVOutlineDataSource(const KVPresetLibrary& tree) : m_tree(tree) {}
    KVOutlineDataSource(const KVOutlineDataSource&) = delete;
    KVOutlineDataSource& operator=(const KVOutlineDataSource&) = delete;
    virtual ~KVOutlineDataSource() = default;

    int NumberOfChildrenOfItem(const KVPresetTreeItem* item) const;
    // None when the index is not below the item's child count.
    std::optional<KVPresetTreeItem> ChildOfItemAtIndex(const KVPresetTreeItem* item, int index) const;
    // A category is expandable when it has a children list, even an empty
    // one; a preset never is.
    bool IsItemExpandable(const KVPresetTreeItem& item) const;
    // A preset's name, or a category's value for the column's key (its name
    // for the name column); none otherwise.
    std::optional<std::string> ObjectValueForTableColumnByItem(const std::string& column,
                                                               const KVPresetTreeItem& item) const;
    // The place of a category among the root's children; -1 when it is not
    // in the tree.
    int RowOfCategory(const KVPresetCategory* category) const;

    int NumberOfRows() const { return 0; }
    std::optional<std::string> GetItemTextAtIndex(int) const { return std::nullopt; }
    // None whenever the row is not below NumberOfRows.
    std::optional<std::string> ObjectValueForColumnRow(int column, int row) const;
    virtual void SetObjectValueForColumnRow(const std::string&, int, int) {}
    void SetObjectValueForTableColumnByItem(const std::string&, const std::string&, const KVPresetTreeItem&) {}
    void Clear() {}
    void SetItemTextAtIndex(const char*, int) {}

private:
    const KVPresetLibrary& m_tree;
};

// The preset list's data source.
class PresetsDataSource : public KVOutlineDataSource {
public:
    using KVOutlineDataSource::KVOutlineDataSource;
    void SetObjectValueForColumnRow(const std::string&, int, int) override {}
};
