/*
 * Turns a row of the preset tree into a plain list item holding its kind, category and name. The
 * name comes from the outline's data source and the category from the library's current list, so
 * an item whose category has left the library gives no result.
 */
#include "KVPresetListView.h"

#include <algorithm>

#include "KVOutlineDataSource.h"
#include "KVPresetLibrary.h"

std::optional<KVPresetListItem> KVPresetListItemOf(KVPresetLibrary& library, const KVOutlineDataSource& source,
                                                   const KVPresetTreeItem& item)
{
    const std::optional<std::string> name = source.ObjectValueForTableColumnByItem(KVOutlineDataSource::kNameColumn, item);
    if (!name)
        return std::nullopt;
    // The library's own category of the item, found by identity.
    const KVPresetCategory* wanted = item.IsCategory() ? item.category : item.parent;
    KVPresetCategory* category = nullptr;
    if (wanted != nullptr) {
        // Only the pointer value is compared, so a stale one is not read through, and the match
        // also supplies the non-const pointer the result needs.
        const std::vector<KVPresetCategory*> categories = library.GetPresetCategories();
        const auto found = std::find(categories.begin(), categories.end(), wanted);
        if (found == categories.end())
            return std::nullopt;
        category = *found;
    }
    return KVPresetListItem{item.IsCategory(), category, *name};
}
