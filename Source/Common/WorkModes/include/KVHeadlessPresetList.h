#pragma once

#include <vector>

#include "KVPresetListView.h"

// The preset list without a display: the library's tree laid out through
// the list's data source as the window shows it, fully expanded (top-level presets, then each category
// row followed by its presets), kRowHeight points a row from the top. The
// selection is set by the test or the script.
class KVHeadlessPresetList final : public KVPresetListView {
public:
    static constexpr int kRowHeight = 20;

    void SetLibrary(KVPresetLibrary* library) override;
    void ReloadData() override;
    std::optional<KVPresetListItem> SelectedItem() const override;
    int ItemIndexAtLocation(VPoint point) const override;
    std::optional<KVPresetListItem> ItemAtLocation(VPoint point) const override;

    // -1 selects nothing.
    void SelectRow(int row) { m_selected = row; }
    const std::vector<KVPresetListItem>& Rows() const { return m_rows; }
    // The row of a preset (null category: the top level) or of a category
    // (isCategory); -1 when it is not shown.
    int RowOf(const KVPresetCategory* category, const std::string& name, bool isCategory = false) const;
    int Reloads() const { return m_reloads; }

private:
    KVPresetLibrary* m_library = nullptr;
    std::vector<KVPresetListItem> m_rows;
    int m_selected = -1;
    int m_reloads = 0;
};
