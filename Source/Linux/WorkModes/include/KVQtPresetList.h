#pragma once

#include <functional>
#include <memory>

#include <QMetaObject>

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
    // Called whenever the chosen row may have changed: another row chosen,
    // the rows reloaded or another library shown.
    void SetSelectionChangedHandler(std::function<void()> handler) { m_selectionChanged = std::move(handler); }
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
    std::function<void()> m_selectionChanged;
    QMetaObject::Connection m_selectionWatch;
};
