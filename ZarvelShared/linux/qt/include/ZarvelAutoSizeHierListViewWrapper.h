#pragma once

#include <QModelIndex>
#include <QTreeView>

#include <string>

#include "ZarvelExport.h"
#include "ZarvelWrappedControl.h"

class ZarvelOutlineDataSource;

// The widget framework's self-sizing outline view (a QTreeView until its
// own class slots in) with its data source (not owned). Rows are the
// view's visible rows from the top, -1 for none.
class ZARVEL_EXPORT ZarvelAutoSizeHierListViewWrapper : public ZarvelWrappedControl<QTreeView> {
public:
    // Kept; a data source also gives the view its model.
    void SetDataSource(ZarvelOutlineDataSource* source);
    void Fill() {}
    // Selects exactly that row.
    void SelectedItem(int row);
    QModelIndex SelectedItem() const;
    QModelIndex ItemAtLocation(int x, int y) const;
    int ItemIndexAtLocation(int x, int y) const;
    void SetItemTextAtIndex(const char* text, int index);
    void Clear();
    std::string GetSelectedItemText() const;
    // The nearest row above the item one level up; none for a top-level
    // item.
    QModelIndex ParentOfItem(const QModelIndex& item) const;
    void ReloadData();
    void ExpandItemAtIndex(int row);
    void CollapseItemAtIndex(int row);

    QModelIndex ItemAtRow(int row) const;
    int RowOfItem(const QModelIndex& item) const;
    // 0 for a top-level item.
    static int LevelOfItem(const QModelIndex& item);

private:
    ZarvelOutlineDataSource* m_dataSource = nullptr;
};
