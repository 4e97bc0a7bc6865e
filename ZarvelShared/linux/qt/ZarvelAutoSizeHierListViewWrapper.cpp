/*
 * Lets a tree view be addressed by row number. Rows are counted from the top over the items the
 * view shows, so expanding or collapsing one renumbers those below it. Item text is read and set
 * through the data source; selection, position and expansion go to the view.
 */
#include "ZarvelAutoSizeHierListViewWrapper.h"

#include <QItemSelectionModel>

#include "ZarvelOutlineDataSource.h"

void ZarvelAutoSizeHierListViewWrapper::SetDataSource(ZarvelOutlineDataSource* source)
{
    m_dataSource = source;
    // A null source leaves the view on the model it has.
    if (m_control != nullptr && source != nullptr)
        m_control->setModel(source->PlatformProtocolHandler());
}

// Steps down from the first top-level item, so row 2 takes two indexBelow calls. A negative row or
// one past the end gives an invalid index.
QModelIndex ZarvelAutoSizeHierListViewWrapper::ItemAtRow(int row) const
{
    if (m_control == nullptr || m_control->model() == nullptr || row < 0)
        return {};
    QModelIndex item = m_control->model()->index(0, 0, m_control->rootIndex());
    for (int i = 0; i < row && item.isValid(); ++i)
        item = m_control->indexBelow(item);
    return item;
}

// The reverse of ItemAtRow: counts the items above, so the topmost is row 0. Returns -1 for an
// invalid item.
int ZarvelAutoSizeHierListViewWrapper::RowOfItem(const QModelIndex& item) const
{
    if (m_control == nullptr || !item.isValid())
        return -1;
    int row = 0;
    for (QModelIndex above = m_control->indexAbove(item); above.isValid(); above = m_control->indexAbove(above))
        ++row;
    return row;
}

// Top-level items are level 0, and so is an invalid index.
int ZarvelAutoSizeHierListViewWrapper::LevelOfItem(const QModelIndex& item)
{
    int level = 0;
    for (QModelIndex parent = item.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

void ZarvelAutoSizeHierListViewWrapper::SelectedItem(int row)
{
    if (m_control == nullptr || m_control->selectionModel() == nullptr)
        return;
    // A row that does not exist gives an invalid index, which clears the selection.
    m_control->selectionModel()->select(ItemAtRow(row),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndex ZarvelAutoSizeHierListViewWrapper::SelectedItem() const
{
    if (m_control == nullptr || m_control->selectionModel() == nullptr)
        return {};
    const QModelIndexList selected = m_control->selectionModel()->selectedRows();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

QModelIndex ZarvelAutoSizeHierListViewWrapper::ItemAtLocation(int x, int y) const
{
    return m_control != nullptr ? m_control->indexAt(QPoint(x, y)) : QModelIndex();
}

// A point over no item gives -1.
int ZarvelAutoSizeHierListViewWrapper::ItemIndexAtLocation(int x, int y) const { return RowOfItem(ItemAtLocation(x, y)); }

void ZarvelAutoSizeHierListViewWrapper::SetItemTextAtIndex(const char* text, int index)
{
    if (m_dataSource != nullptr)
        m_dataSource->SetItemTextAtIndex(text, index);
}

void ZarvelAutoSizeHierListViewWrapper::Clear()
{
    if (m_dataSource != nullptr)
        m_dataSource->Clear();
}

std::string ZarvelAutoSizeHierListViewWrapper::GetSelectedItemText() const
{
    // With nothing selected, the data source is asked for row -1.
    return m_dataSource != nullptr ? m_dataSource->GetItemTextAtIndex(RowOfItem(SelectedItem())) : std::string();
}

// Walks up from the item to the nearest row one level higher in the tree. From a level 2 item it
// passes its level 2 siblings and anything deeper, and stops at the first level 1 row. This works
// because the view shows a parent above its children.
QModelIndex ZarvelAutoSizeHierListViewWrapper::ParentOfItem(const QModelIndex& item) const
{
    const int level = LevelOfItem(item);
    if (!item.isValid() || level < 1)
        return {};
    for (int row = RowOfItem(item) - 1; row >= 0; --row) {
        const QModelIndex above = ItemAtRow(row);
        if (LevelOfItem(above) == level - 1)
            return above;
    }
    return {};
}

void ZarvelAutoSizeHierListViewWrapper::ReloadData()
{
    // Only repaints what is visible; rows, selection and expansion stay as they are.
    if (m_control != nullptr)
        m_control->viewport()->update();
}

void ZarvelAutoSizeHierListViewWrapper::ExpandItemAtIndex(int row)
{
    if (m_control != nullptr)
        m_control->expand(ItemAtRow(row));
}

void ZarvelAutoSizeHierListViewWrapper::CollapseItemAtIndex(int row)
{
    if (m_control != nullptr)
        m_control->collapse(ItemAtRow(row));
}
