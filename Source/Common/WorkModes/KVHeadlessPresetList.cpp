/*
 * Keeps the presets as a flat list of rows and answers which item is selected or lies at a point.
 * ReloadData rebuilds m_rows from the library, and the lookups read only m_rows, so they show the
 * library as of the last reload. m_selected is an index into m_rows, with -1 for no selection.
 */
#include "KVHeadlessPresetList.h"

#include "KVOutlineDataSource.h"
#include "KVPresetLibrary.h"

void KVHeadlessPresetList::SetLibrary(KVPresetLibrary* library)
{
    m_library = library;
    ReloadData();
}

void KVHeadlessPresetList::ReloadData()
{
    ++m_reloads;
    m_rows.clear();
    if (m_library == nullptr)
        return;
    // Laid out through the list's data source, every category expanded.
    const PresetsDataSource source(*m_library);
    const auto add = [&](const KVPresetTreeItem& item) {
        if (const std::optional<KVPresetListItem> row = KVPresetListItemOf(*m_library, source, item))
            m_rows.push_back(*row);
    };
    for (int i = 0; i < source.NumberOfChildrenOfItem(nullptr); ++i) {
        const std::optional<KVPresetTreeItem> item = source.ChildOfItemAtIndex(nullptr, i);
        if (!item)
            continue;
        add(*item);
        for (int j = 0; j < source.NumberOfChildrenOfItem(&*item); ++j)
            if (const std::optional<KVPresetTreeItem> child = source.ChildOfItemAtIndex(&*item, j))
                add(*child);
    }
    // The selection is kept by index, not by name: with row 4 selected it is dropped if 4 rows
    // remain, but stays on whatever is now row 4 if 5 remain.
    if (m_selected >= static_cast<int>(m_rows.size()))
        m_selected = -1;
}

std::optional<KVPresetListItem> KVHeadlessPresetList::SelectedItem() const
{
    // The upper check matters after a reload without a library, which empties m_rows but leaves
    // m_selected as it was.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_rows.size()))
        return std::nullopt;
    return m_rows[static_cast<size_t>(m_selected)];
}

int KVHeadlessPresetList::ItemIndexAtLocation(VPoint point) const
{
    // Integer division rounds toward zero, so without this check a point just above the list, such
    // as v = -1, could land in row 0.
    if (point.v < 0 || point.h < 0)
        return -1;
    const int row = point.v / kRowHeight;
    return row < static_cast<int>(m_rows.size()) ? row : -1;
}

std::optional<KVPresetListItem> KVHeadlessPresetList::ItemAtLocation(VPoint point) const
{
    const int row = ItemIndexAtLocation(point);
    if (row < 0)
        return std::nullopt;
    return m_rows[static_cast<size_t>(row)];
}

int KVHeadlessPresetList::RowOf(const KVPresetCategory* category, const std::string& name, bool isCategory) const
{
    // Categories are compared by address, and isCategory keeps a preset apart from a category of
    // the same name.
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].isCategory == isCategory && m_rows[row].category == category && m_rows[row].name == name)
            return static_cast<int>(row);
    return -1;
}
