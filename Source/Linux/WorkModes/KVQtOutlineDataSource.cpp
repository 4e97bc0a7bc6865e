/*
 * Passes table and outline requests on: calls by column and row go to m_source with text as
 * std::string, calls by item go to the m_handler model.
 */
#include "KVQtOutlineDataSource.h"

QVariant KVQtOutlineDataSource::ObjectValueForColumnRow(int column, int row)
{
    const std::optional<std::string> text = m_source.ObjectValueForColumnRow(column, row);
    // No text gives an invalid QVariant, which differs from an empty string.
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

void KVQtOutlineDataSource::SetObjectValueForColumnRow(const QVariant& value, int column, int row)
{
    m_source.SetObjectValueForColumnRow(value.toString().toStdString(), column, row);
}

QModelIndex KVQtOutlineDataSource::ChildOfItemAtIndex(const QModelIndex& item, int index)
{
    return m_handler.index(index, 0, item);
}

// The list has the one column of names.
QVariant KVQtOutlineDataSource::ObjectValueForTableColumnByItem(int column, const QModelIndex& item)
{
    return column == 0 ? m_handler.data(item) : QVariant();
}

void KVQtOutlineDataSource::SetObjectValueForTableColumnByItem(const QVariant& value, int column,
                                                               const QModelIndex& item)
{
    // A write to another column is dropped without notice.
    if (column == 0)
        m_handler.setData(item, value);
}
