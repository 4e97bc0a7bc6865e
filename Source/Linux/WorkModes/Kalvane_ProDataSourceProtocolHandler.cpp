/*
 * Presents an outline of categories and the presets under them as a one-column Qt item model that
 * views can show and drag from. Nothing is cached: a lookup turns its index back into a
 * KVPresetTreeItem through ItemOf and asks the data source. The internal pointer of an index holds
 * the category it lies under, null at the top level, which lets parent() walk back up. After the
 * source's contents change, ReloadData has to be called so that views ask again.
 */
#include "Kalvane_ProDataSourceProtocolHandler.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

Kalvane_ProDataSourceProtocolHandler::Kalvane_ProDataSourceProtocolHandler(KVOutlineDataSource* source, QObject* parent)
    : QAbstractItemModel(parent), m_source(source)
{
}

void Kalvane_ProDataSourceProtocolHandler::setDataSource(KVOutlineDataSource* source)
{
    beginResetModel();
    m_source = source;
    endResetModel();
}

void Kalvane_ProDataSourceProtocolHandler::ReloadData()
{
    // The empty reset makes views drop their indexes, whose internal pointers may name categories
    // the source no longer has.
    beginResetModel();
    endResetModel();
}

std::optional<KVPresetTreeItem> Kalvane_ProDataSourceProtocolHandler::ItemOf(const QModelIndex& index) const
{
    // An index of another model must stop here, because its internal pointer need not be a
    // category and is cast below.
    if (m_source == nullptr || !index.isValid() || index.model() != this)
        return std::nullopt;
    const auto* category = static_cast<const KVPresetCategory*>(index.internalPointer());
    if (category == nullptr)
        return m_source->ChildOfItemAtIndex(nullptr, index.row());
    // The source wants an item as parent, so one is built just for this call. A category's third
    // preset has row 2 and that category as pointer.
    const KVPresetTreeItem parentItem{category, nullptr, -1};
    return m_source->ChildOfItemAtIndex(&parentItem, index.row());
}

QModelIndex Kalvane_ProDataSourceProtocolHandler::index(int row, int column, const QModelIndex& parent) const
{
    if (m_source == nullptr || column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_source->NumberOfChildrenOfItem(nullptr) ? createIndex(row, 0, nullptr) : QModelIndex();
    const std::optional<KVPresetTreeItem> item = ItemOf(parent);
    if (!item || !item->IsCategory() || row >= m_source->NumberOfChildrenOfItem(&*item))
        return {};
    // The pointer stored is the parent category, not the new item itself. Const is dropped only to
    // store it; ItemOf and parent() read it back as const.
    return createIndex(row, 0, const_cast<KVPresetCategory*>(item->category));
}

QModelIndex Kalvane_ProDataSourceProtocolHandler::parent(const QModelIndex& index) const
{
    if (m_source == nullptr || !index.isValid() || index.internalPointer() == nullptr)
        return {};
    const int row = m_source->RowOfCategory(static_cast<const KVPresetCategory*>(index.internalPointer()));
    return row >= 0 ? createIndex(row, 0, nullptr) : QModelIndex();
}

int Kalvane_ProDataSourceProtocolHandler::rowCount(const QModelIndex& parent) const
{
    // By Qt convention children hang under column 0 alone.
    if (m_source == nullptr || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_source->NumberOfChildrenOfItem(nullptr);
    const std::optional<KVPresetTreeItem> item = ItemOf(parent);
    return item ? m_source->NumberOfChildrenOfItem(&*item) : 0;
}

int Kalvane_ProDataSourceProtocolHandler::columnCount(const QModelIndex&) const
{
    return 1;
}

bool Kalvane_ProDataSourceProtocolHandler::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowCount(parent) > 0;
    const std::optional<KVPresetTreeItem> item = ItemOf(parent);
    // An item implies a source, since ItemOf returns nothing without one, so m_source needs no
    // check of its own here.
    return item && m_source->IsItemExpandable(*item);
}

QVariant Kalvane_ProDataSourceProtocolHandler::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const std::optional<KVPresetTreeItem> item = ItemOf(index);
    if (!item)
        return {};
    const std::optional<std::string> text =
        m_source->ObjectValueForTableColumnByItem(KVOutlineDataSource::kNameColumn, *item);
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

bool Kalvane_ProDataSourceProtocolHandler::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (const std::optional<KVPresetTreeItem> item = ItemOf(index))
        m_source->SetObjectValueForTableColumnByItem(value.toString().toStdString(), KVOutlineDataSource::kNameColumn,
                                                     *item);
    return false;
}

Qt::ItemFlags Kalvane_ProDataSourceProtocolHandler::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList Kalvane_ProDataSourceProtocolHandler::mimeTypes() const
{
    return {kDragType};
}

// The places of the dragged rows: for each, its category's row (-1 at the
// top level) and its own row.
QMimeData* Kalvane_ProDataSourceProtocolHandler::mimeData(const QModelIndexList& indexes) const
{
    QByteArray places;
    QDataStream stream(&places, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes) {
        const QModelIndex category = parent(index);
        // Two 32-bit numbers per row, to be read back in this order: the second preset of the
        // first category gives 0, 1 and the third top-level row gives -1, 2.
        stream << qint32(category.isValid() ? category.row() : -1) << qint32(index.row());
    }
    auto* data = new QMimeData;
    data->setData(kDragType, places);
    return data;
}

Qt::DropActions Kalvane_ProDataSourceProtocolHandler::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions Kalvane_ProDataSourceProtocolHandler::supportedDropActions() const
{
    // The model is a drag source only, so the two drop methods below refuse whatever is offered.
    return Qt::IgnoreAction;
}

bool Kalvane_ProDataSourceProtocolHandler::canDropMimeData(const QMimeData*, Qt::DropAction, int, int,
                                                           const QModelIndex&) const
{
    return false;
}

bool Kalvane_ProDataSourceProtocolHandler::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    return false;
}
