#pragma once

#include <QAbstractItemModel>

#include <optional>

#include "KVOutlineDataSource.h"

// The item model through which the preset list reads its data source (not
// owned): every question is forwarded, and without a data source the
// answers are empty. Items are rows under the root or under a category;
// an index under a category carries that category. Rows can be dragged out
// (as "Kalvane" data listing their places) but nothing is ever dropped in:
// presets move between categories only through the preset dialog. After the
// tree changes, ReloadData makes the list read it afresh.
class Kalvane_ProDataSourceProtocolHandler : public QAbstractItemModel {
public:
    static constexpr const char* kDragType = "Kalvane";

    explicit Kalvane_ProDataSourceProtocolHandler(KVOutlineDataSource* source = nullptr, QObject* parent = nullptr);

    KVOutlineDataSource* dataSource() const { return m_source; }
    void setDataSource(KVOutlineDataSource* source);
    void ReloadData();
    // The tree item of an index; none for the root or a stale index.
    std::optional<KVPresetTreeItem> ItemOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // Drops are refused without reading what is dropped.
    bool canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) const override;
    bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override;

private:
    KVOutlineDataSource* m_source;
};
