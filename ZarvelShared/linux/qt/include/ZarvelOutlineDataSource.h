#pragma once

#include <QModelIndex>
#include <QVariant>

#include <string>

#include "ZarvelExport.h"

class QAbstractItemModel;

// The data behind a hierarchical list (the preset lists implement it).
// Items are the list's model indexes; an invalid index stands for the
// root. Rows count the list's visible rows from the top.
class ZARVEL_EXPORT ZarvelOutlineDataSource {
public:
    virtual ~ZarvelOutlineDataSource() = default;

    // The model the list view shows.
    virtual QAbstractItemModel* PlatformProtocolHandler() = 0;
    virtual int NumberOfRows() = 0;
    virtual QVariant ObjectValueForColumnRow(int column, int row) = 0;
    virtual void SetObjectValueForColumnRow(const QVariant& value, int column, int row) = 0;
    virtual int NumberOfChildrenOfItem(const QModelIndex& item) = 0;
    virtual QModelIndex ChildOfItemAtIndex(const QModelIndex& item, int index) = 0;
    virtual bool IsItemExpandable(const QModelIndex& item) = 0;
    virtual QVariant ObjectValueForTableColumnByItem(int column, const QModelIndex& item) = 0;
    virtual void SetObjectValueForTableColumnByItem(const QVariant& value, int column, const QModelIndex& item) = 0;
    virtual void Clear() = 0;
    virtual void SetItemTextAtIndex(const char* text, int index) = 0;
    virtual std::string GetItemTextAtIndex(int index) = 0;

protected:
    ZarvelOutlineDataSource() = default;
    ZarvelOutlineDataSource(const ZarvelOutlineDataSource&) = default;
    ZarvelOutlineDataSource& operator=(const ZarvelOutlineDataSource&) = default;
};
