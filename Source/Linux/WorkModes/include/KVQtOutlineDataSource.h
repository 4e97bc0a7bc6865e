/*
 * Adapts a portable source to Qt along two routes: row counts and item texts go straight to the
 * source, while child counts and expandability are asked of an item model built over that same
 * source. The source must outlive this object.
 */
#pragma once

#include "KVOutlineDataSource.h"
#include "Kalvane_ProDataSourceProtocolHandler.h"
#include "ZarvelOutlineDataSource.h"

// A portable outline data source (not owned) as the outline views' data
// source: its item model answers the list, and the items are that model's
// indexes.
class KVQtOutlineDataSource : public ZarvelOutlineDataSource {
public:
    explicit KVQtOutlineDataSource(KVOutlineDataSource& source) : m_source(source), m_handler(&source) {}

    // Points at a member, so the model lives only as long as this object and a caller must not
    // delete it.
    QAbstractItemModel* PlatformProtocolHandler() override { return &m_handler; }
    Kalvane_ProDataSourceProtocolHandler& Handler() { return m_handler; }

    int NumberOfRows() override { return m_source.NumberOfRows(); }
    QVariant ObjectValueForColumnRow(int column, int row) override;
    void SetObjectValueForColumnRow(const QVariant& value, int column, int row) override;
    int NumberOfChildrenOfItem(const QModelIndex& item) override { return m_handler.rowCount(item); }
    QModelIndex ChildOfItemAtIndex(const QModelIndex& item, int index) override;
    // An invalid index, Qt's root, answers false here, although NumberOfChildrenOfItem passes it
    // on to the model's row count.
    bool IsItemExpandable(const QModelIndex& item) override { return item.isValid() && m_handler.hasChildren(item); }
    QVariant ObjectValueForTableColumnByItem(int column, const QModelIndex& item) override;
    void SetObjectValueForTableColumnByItem(const QVariant& value, int column, const QModelIndex& item) override;
    void Clear() override { m_source.Clear(); }
    void SetItemTextAtIndex(const char* text, int index) override { m_source.SetItemTextAtIndex(text, index); }
    // A missing text comes back as an empty string, so callers cannot tell the two apart.
    std::string GetItemTextAtIndex(int index) override { return m_source.GetItemTextAtIndex(index).value_or(""); }

private:
    KVOutlineDataSource& m_source;
    Kalvane_ProDataSourceProtocolHandler m_handler;
};
