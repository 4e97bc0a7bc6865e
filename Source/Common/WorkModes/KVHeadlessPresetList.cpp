#include "KVHeadlessPresetList.h"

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
    for (const std::string& name : m_library->TopLevelPresets())
        m_rows.push_back({false, nullptr, name});
    for (KVPresetCategory* category : m_library->GetPresetCategories()) {
        m_rows.push_back({true, category, category->name});
        if (category->children)
            for (const std::string& name : *category->children)
                m_rows.push_back({false, category, name});
    }
    if (m_selected >= static_cast<int>(m_rows.size()))
        m_selected = -1;
}

std::optional<KVPresetListItem> KVHeadlessPresetList::SelectedItem() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_rows.size()))
        return std::nullopt;
    return m_rows[static_cast<size_t>(m_selected)];
}

int KVHeadlessPresetList::ItemIndexAtLocation(VPoint point) const
{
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
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].isCategory == isCategory && m_rows[row].category == category && m_rows[row].name == name)
            return static_cast<int>(row);
    return -1;
}
