#pragma once

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include "ZarvelExport.h"

// The preset lists in the dark look: the selected row is a flat grey
// 142/255 band (only the current selected row, even when several are
// selected) and every row has a half-point separator in the same grey
// under it, with no platform highlight. Qt's item views are their own
// scroll areas: where the design's list sits in an enclosing scroll view,
// here the list's own frame is that scroll view.
namespace ZVWListLook {

// The one row drawn as selected: the current index when it is selected,
// else the first selected; invalid without a selection.
ZARVEL_EXPORT QModelIndex SelectedIndex(const QAbstractItemView& view);
ZARVEL_EXPORT void DrawSelection(QPainter& painter, const QRect& row);
ZARVEL_EXPORT void DrawSeparator(QPainter& painter, const QRect& row);

} // namespace ZVWListLook

class ZARVEL_EXPORT ZVWListView : public QTableView {
    Q_OBJECT
public:
    explicit ZVWListView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The outline list. A right click selects the row under it; a top-level
// row (a category) shows no menu, a deeper row (a preset) the list's menu.
class ZARVEL_EXPORT ZVWHierListView : public QTreeView {
    Q_OBJECT
public:
    explicit ZVWHierListView(QWidget* parent = nullptr);

    void SetContextMenu(QMenu* menu) { m_menu = menu; }
    // The menu for a right click at a point of the viewport, after the
    // row there is selected; nothing on empty space or a top-level row.
    QMenu* MenuForPosition(const QPoint& position);

signals:
    // Sent when a right click cleared the list's tool tips.
    void mouseRectsCleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<QMenu> m_menu;
};

// What the self-sizing lists share: their height kept at their content
// plus 2, the pane around them asked first to change by the same amount,
// and wheel events handed to the scroll area around them.
class ZARVEL_EXPORT ZVWListSizer {
public:
    explicit ZVWListSizer(QAbstractItemView& list) : m_list(list) {}
    void Sync(int contentHeight);
    // False when no scroll area encloses the list.
    bool ForwardWheel(QWheelEvent* event);

private:
    QAbstractItemView& m_list;
    bool m_fromSync = false;
};

// Self-sizing outline list: while autoResize is on it keeps its own height
// at its content plus 2 and asks the pane around it to grow or shrink by
// the same amount, so the pane stack scrolls as a whole; wheel events then
// go to the enclosing scroll area. Off, it is an ordinary scrolling list.
class ZARVEL_EXPORT ZVWAutoSizeHierListView : public ZVWHierListView {
    Q_OBJECT
    Q_PROPERTY(bool autoResize READ AutoResize WRITE SetAutoResize)
public:
    explicit ZVWAutoSizeHierListView(QWidget* parent = nullptr);

    bool AutoResize() const { return m_autoResize; }
    void SetAutoResize(bool autoResize);
    // Sizes the list to its content now.
    void SyncSize();
    int ContentHeight() const;

protected:
    void updateGeometries() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ZVWListSizer m_sizer{*this};
    bool m_autoResize = true;
};

// The self-sizing table list: always sizes to its content.
class ZARVEL_EXPORT ZVWAutoSizeListView : public ZVWListView {
    Q_OBJECT
public:
    explicit ZVWAutoSizeListView(QWidget* parent = nullptr);
    int ContentHeight() const;

protected:
    void updateGeometries() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ZVWListSizer m_sizer{*this};
};
