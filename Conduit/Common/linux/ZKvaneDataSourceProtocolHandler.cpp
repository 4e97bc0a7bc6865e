/*
 * Turns Qt's index calls into questions to the preset data source. An index carries its parent's
 * entry in the internal pointer, not its own: null for a top-level row, the category for a row
 * beneath it. The entry itself is looked up from that parent and the row number. After the tree
 * has changed, ReloadData must run so that views drop indexes whose rows or pointers no longer
 * fit.
 */
#include "ZKvaneDataSourceProtocolHandler.h"

#include "ZKvanePresetDataSource.h"

namespace {

ZKvanePresetEntry* ParentEntryOf(const QModelIndex& index)
{
    return static_cast<ZKvanePresetEntry*>(index.internalPointer());
}

} // namespace

ZKvanePresetEntry* ZKvaneDataSourceProtocolHandler::EntryOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return m_source.ChildOfItemAtIndex(ParentEntryOf(index), index.row());
}

void ZKvaneDataSourceProtocolHandler::ReloadData()
{
    // The model keeps no rows of its own, so an empty reset is enough to make views ask for
    // everything again.
    beginResetModel();
    endResetModel();
}

QModelIndex ZKvaneDataSourceProtocolHandler::index(int row, int column, const QModelIndex& parent) const
{
    ZKvanePresetEntry* parentEntry = EntryOf(parent);
    // Asking for the child also rejects a row that is negative or too large.
    if (column != 0 || parent.column() > 0 || !m_source.ChildOfItemAtIndex(parentEntry, row))
        return {};
    return createIndex(row, column, parentEntry);
}

QModelIndex ZKvaneDataSourceProtocolHandler::parent(const QModelIndex& index) const
{
    const ZKvanePresetEntry* parentEntry = index.isValid() ? ParentEntryOf(index) : nullptr;
    if (!parentEntry)
        return {};
    // The index knows its category but not that category's row, so the row is searched for. The
    // category's own index carries null, as its parent is the root.
    const int row = m_source.RowOfCategory(parentEntry);
    return row < 0 ? QModelIndex() : createIndex(row, 0, nullptr);
}

int ZKvaneDataSourceProtocolHandler::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    // Only the root's entries have children shown: a preset never does.
    if (parent.isValid() && ParentEntryOf(parent))
        return 0;
    return m_source.NumberOfChildrenOfItem(EntryOf(parent));
}

bool ZKvaneDataSourceProtocolHandler::hasChildren(const QModelIndex& parent) const
{
    // An empty category answers true although its rowCount is 0.
    return !parent.isValid() || (!ParentEntryOf(parent) && m_source.IsItemExpandable(EntryOf(parent)));
}

QVariant ZKvaneDataSourceProtocolHandler::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const auto name = m_source.ObjectValueForTableColumnByItem(ZKvanePresetDataSource::kNameColumn, EntryOf(index));
    return name ? QVariant(QString::fromStdString(*name)) : QVariant();
}

Qt::ItemFlags ZKvaneDataSourceProtocolHandler::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
