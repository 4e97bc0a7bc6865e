#pragma once

#include <QAbstractItemModel>

class ZKvanePresetDataSource;
struct ZKvanePresetEntry;

// The preset list's Qt model over the preset browser's data source: two
// levels, categories at the top and their presets below. An index's
// internal id is 0 for a category and its category's row + 1 for a preset,
// so a preset listed both in the search results and in its category has
// one index in each.
class KvanePresetItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit KvanePresetItemModel(ZKvanePresetDataSource& source, QObject* parent = nullptr)
        : QAbstractItemModel(parent), m_source(source)
    {
    }

    // The entry of an index; null for the root.
    ZKvanePresetEntry* Entry(const QModelIndex& index) const;
    // Shows the data source's current contents.
    void Reload();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ZKvanePresetDataSource& m_source;
};
