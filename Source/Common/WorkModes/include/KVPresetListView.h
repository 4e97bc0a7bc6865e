#pragma once

#include <optional>
#include <string>

#include "ZarvelGeometry.h"

class KVOutlineDataSource;
class KVPresetLibrary;
struct KVPresetCategory;
struct KVPresetTreeItem;

// One row of the preset list. A preset row carries its own category (null
// for a preset at the top level of the library), so that whoever acts on
// it reaches exactly that file and never another of the same name.
struct KVPresetListItem {
    bool isCategory = false;
    KVPresetCategory* category = nullptr;  // the category row's own, or the preset's
    std::string name;                      // the preset's or the category's
};

// The row of an item of the list's data source (PresetsDataSource over the
// library), with the library's own category; none for an item left over
// from a larger tree.
std::optional<KVPresetListItem> KVPresetListItemOf(KVPresetLibrary& library, const KVOutlineDataSource& source,
                                                   const KVPresetTreeItem& item);

// The full-control window's preset list as its controller reads it: the
// library's tree shown as rows (top-level presets, then each category
// followed by its presets), the selected row and the row under a point.
// The list takes no drops: presets move only through the preset dialog,
// so a drop is refused without its data being read.
class KVPresetListView {
public:
    virtual ~KVPresetListView() = default;

    // Shows the library's tree (not owned; null shows nothing).
    virtual void SetLibrary(KVPresetLibrary* library) = 0;
    // Shows the library's tree again after it changed.
    virtual void ReloadData() = 0;
    virtual std::optional<KVPresetListItem> SelectedItem() const = 0;
    // The row under a point of the list (y down); -1 for none.
    virtual int ItemIndexAtLocation(VPoint point) const = 0;
    virtual std::optional<KVPresetListItem> ItemAtLocation(VPoint point) const = 0;

protected:
    KVPresetListView() = default;
    KVPresetListView(const KVPresetListView&) = default;
    KVPresetListView& operator=(const KVPresetListView&) = default;
};
