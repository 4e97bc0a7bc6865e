#pragma once

#include <QAbstractItemModel>

class ZKvanePresetDataSource;
struct ZKvanePresetEntry;

// The item model through which a Qt preset list reads the preset
// browser's data source (not owned): read-only, one column of names. An
// index under a category carries that category, so a preset shown both in
// the search results and in its own category has two distinct rows.
class ZKvaneDataSourceProtocolHandler : public QAbstractItemModel {
public:
    explicit ZKvaneDataSourceProtocolHandler(ZKvanePresetDataSource& source, QObject* parent = nullptr)
        : QAbstractItemModel(parent), m_source(source)
    {
    }

    // The entry of an index; null for the root.
    ZKvanePresetEntry* EntryOf(const QModelIndex& index) const;
    // The list reads the tree afresh.
    void ReloadData();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ZKvanePresetDataSource& m_source;
};
