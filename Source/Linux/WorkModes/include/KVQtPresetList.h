#pragma once

#include <memory>

#include "KVPresetListView.h"

class Kalvane_ListView;
class KVQtOutlineDataSource;
class PresetsDataSource;

// The full-control window's preset list on Qt: the library's tree in the
// window's list view (not owned), every category expanded.
class KVQtPresetList final : public KVPresetListView {
public:
    explicit KVQtPresetList(Kalvane_ListView* list);
    ~KVQtPresetList() override;

    void SetLibrary(KVPresetLibrary* library) override;
    void ReloadData() override;
    std::optional<KVPresetListItem> SelectedItem() const override;
    int ItemIndexAtLocation(VPoint point) const override;
    std::optional<KVPresetListItem> ItemAtLocation(VPoint point) const override;

private:
    std::optional<KVPresetListItem> ItemOf(const class QModelIndex& index) const;

    Kalvane_ListView* m_list;
    KVPresetLibrary* m_library = nullptr;
    std::unique_ptr<PresetsDataSource> m_source;
    std::unique_ptr<KVQtOutlineDataSource> m_qtSource;
};
