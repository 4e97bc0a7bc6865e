/*
 * Presents the data source's two-level tree to Qt without keeping nodes of its own. An index holds
 * only its row and a number, from which Entry looks the entry up anew on each call. Call Reload
 * after the source changes, or views go on using rows that may no longer exist.
 */
#include "KvanePresetItemModel.h"

#include "ZKvanePresetDataSource.h"

ZKvanePresetEntry* KvanePresetItemModel::Entry(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalId() == 0)
        return m_source.ChildOfItemAtIndex(nullptr, index.row());
    // Internal id 3 with row 1 means the second preset of the category at row 2.
    const ZKvanePresetEntry* category = m_source.ChildOfItemAtIndex(nullptr, static_cast<int>(index.internalId() - 1));
    return category != nullptr ? m_source.ChildOfItemAtIndex(category, index.row()) : nullptr;
}

void KvanePresetItemModel::Reload()
{
    // Nothing is loaded here: the reset makes views drop their indexes and ask again.
    beginResetModel();
    endResetModel();
}

QModelIndex KvanePresetItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, quintptr{0});
    // The + 1 keeps presets of category row 0 apart from the id 0 that marks a category.
    return createIndex(row, 0, static_cast<quintptr>(parent.row() + 1));
}

QModelIndex KvanePresetItemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int KvanePresetItemModel::rowCount(const QModelIndex& parent) const
{
    // Presets are leaves, which limits the tree to two levels.
    if (parent.isValid() && parent.internalId() != 0)
        return 0;
    return m_source.NumberOfChildrenOfItem(Entry(parent));
}

int KvanePresetItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool KvanePresetItemModel::hasChildren(const QModelIndex& parent) const
{
    // The root has no entry to ask about, so its count decides.
    if (!parent.isValid())
        return rowCount(parent) > 0;
    return m_source.IsItemExpandable(Entry(parent));
}

QVariant KvanePresetItemModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const std::optional<std::string> name =
        m_source.ObjectValueForTableColumnByItem(ZKvanePresetDataSource::kNameColumn, Entry(index));
    return name ? QVariant(QString::fromStdString(*name)) : QVariant();
}
