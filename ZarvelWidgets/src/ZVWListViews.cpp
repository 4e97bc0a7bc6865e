/*
 * Gives table and tree views a flat dark look and lets two of them grow to the height of their
 * rows. Painting runs in three passes: selection bands, the base class's own painting, then
 * separators. While a view sizes itself, a geometry update measures the rows and hands the height
 * to a sizer, which resizes the list and a collapsible pane directly around it. Wheel events then
 * go to the nearest enclosing scroll area.
 */
#include "ZVWListViews.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "ZVWCollapsibleView.h"
#include "ZVWSkin.h"

namespace ZVWListLook {

// Prefers the current index when it is selected, else takes the first selected one; the result is
// invalid without a selection model or a selection.
QModelIndex SelectedIndex(const QAbstractItemView& view)
{
    const QItemSelectionModel* selection = view.selectionModel();
    if (selection == nullptr || !selection->hasSelection())
        return {};
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current))
        return current;
    return selection->selectedIndexes().constFirst();
}

void DrawSelection(QPainter& painter, const QRect& row)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(row, ZVWSkin::Grey(ZVWSkin::kFrame));
    painter.restore();
}

void DrawSeparator(QPainter& painter, const QRect& row)
{
    // A half-point line centred on the row's bottom edge; the width is
    // this drawing's alone.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(ZVWSkin::Grey(ZVWSkin::kFrame), 0.5));
    // QRect::bottom() is one less than this sum: a row at y 20 with height 18 has its edge at 38,
    // not 37.
    const qreal bottom = row.y() + row.height();
    painter.drawLine(QPointF(row.x(), bottom), QPointF(row.x() + row.width(), bottom));
    painter.restore();
}

} // namespace ZVWListLook

namespace {

// The dark look's palette: the platform highlight drawn transparent, so
// only the flat band shows.
void UseDarkLook(QAbstractItemView& view)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, ZVWSkin::Grey(ZVWSkin::kPanelFill));
    palette.setColor(QPalette::AlternateBase, ZVWSkin::Grey(ZVWSkin::kPanelFill));
    palette.setColor(QPalette::Text, ZVWSkin::Grey(ZVWSkin::kText));
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    view.setPalette(palette);
    view.setFrameShape(QFrame::NoFrame);
}

// The rows in view, each with its rectangle across the whole viewport.
template <typename RowVisitor>
void ForEachRowInView(const QAbstractItemView& view, RowVisitor visit)
{
    const int viewWidth = view.viewport()->width();
    // Each step probes just below the last row, so a first row scrolled to y -6 with height 18
    // leads to a probe at 12. A row without height ends the walk, which would otherwise repeat
    // forever.
    for (int y = 0; y < view.viewport()->height();) {
        const QModelIndex index = view.indexAt(QPoint(1, y));
        if (!index.isValid())
            break;
        const QRect cell = view.visualRect(index);
        if (cell.height() <= 0)
            break;
        visit(index, QRect(0, cell.y(), viewWidth, cell.height()));
        y = cell.y() + cell.height();
    }
}

// The bands go under the base class's text and the separators over it. The first painter's block
// must end before paintBase() runs, as Qt allows one active painter on a widget at a time.
void PaintDarkRows(QAbstractItemView& view, const std::function<void()>& paintBase)
{
    const QModelIndex selected = ZVWListLook::SelectedIndex(view);
    {
        QPainter painter(view.viewport());
        ForEachRowInView(view, [&](const QModelIndex& index, const QRect& row) {
            // The parent is compared too, because rows in different branches of a tree share row
            // numbers. The column is ignored, as the index found at x 1 need not be in the
            // selected column.
            if (selected.isValid() && index.row() == selected.row() && index.parent() == selected.parent())
                ZVWListLook::DrawSelection(painter, row);
        });
    }
    paintBase();
    QPainter painter(view.viewport());
    ForEachRowInView(view, [&](const QModelIndex&, const QRect& row) { ZVWListLook::DrawSeparator(painter, row); });
}

} // namespace

void ZVWListSizer::Sync(int contentHeight)
{
    const int height = contentHeight + 2;
    // Resizing the list triggers another geometry update and thus a nested call, which m_fromSync
    // cuts short.
    if (m_fromSync || m_list.height() == height)
        return;
    m_fromSync = true;
    // The pane goes first because its new height is worked out from the list's old one: content
    // 100 in a list of 60 and a pane of 90 gives 102 - 60 + 90 = 132.
    if (auto* pane = qobject_cast<ZVWCollapsibleView*>(m_list.parentWidget()))
        pane->AdjustSubviewsForNewSize(QSize(pane->width(), height - m_list.height() + pane->height()));
    m_list.resize(m_list.width(), height);
    m_fromSync = false;
}

bool ZVWListSizer::ForwardWheel(QWheelEvent* event)
{
    for (QWidget* up = m_list.parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            QApplication::sendEvent(area->verticalScrollBar(), event);
            return true;
        }
    return false;
}

ZVWListView::ZVWListView(QWidget* parent) : QTableView(parent)
{
    UseDarkLook(*this);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void ZVWListView::paintEvent(QPaintEvent* event)
{
    PaintDarkRows(*this, [&] { QTableView::paintEvent(event); });
}

ZVWHierListView::ZVWHierListView(QWidget* parent) : QTreeView(parent)
{
    UseDarkLook(*this);
    setHeaderHidden(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ZVWHierListView::paintEvent(QPaintEvent* event)
{
    PaintDarkRows(*this, [&] { QTreeView::paintEvent(event); });
}

QMenu* ZVWHierListView::MenuForPosition(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return nullptr;
    // The row is selected before its level is known, so a top-level row is selected as well
    // although it yields no menu.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    int level = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++level;
    setToolTip(QString());
    emit mouseRectsCleared();
    return level == 0 ? nullptr : m_menu.data();
}

void ZVWHierListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = MenuForPosition(event->pos()))
        menu->popup(event->globalPos());
    // Accepted even without a menu, so the event does not travel on to the parent widget.
    event->accept();
}

ZVWAutoSizeHierListView::ZVWAutoSizeHierListView(QWidget* parent) : ZVWHierListView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ZVWAutoSizeHierListView::SetAutoResize(bool autoResize)
{
    m_autoResize = autoResize;
    setVerticalScrollBarPolicy(autoResize ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (autoResize)
        SyncSize();
}

int ZVWAutoSizeHierListView::ContentHeight() const
{
    int height = 0;
    // indexBelow() steps through displayed rows only, so rows in collapsed branches add nothing.
    // Without a model the sum is 0.
    for (QModelIndex index = model() != nullptr ? model()->index(0, 0, rootIndex()) : QModelIndex(); index.isValid();
         index = indexBelow(index))
        height += indexRowSizeHint(index) > 0 ? indexRowSizeHint(index) : rowHeight(index);
    return height;
}

void ZVWAutoSizeHierListView::SyncSize()
{
    if (m_autoResize)
        m_sizer.Sync(ContentHeight());
}

void ZVWAutoSizeHierListView::updateGeometries()
{
    ZVWHierListView::updateGeometries();
    SyncSize();
}

void ZVWAutoSizeHierListView::wheelEvent(QWheelEvent* event)
{
    if (!m_autoResize || !m_sizer.ForwardWheel(event))
        ZVWHierListView::wheelEvent(event);
}

ZVWAutoSizeListView::ZVWAutoSizeListView(QWidget* parent) : ZVWListView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The header's length is the summed height of the rows, and it is kept up although the header is
// hidden.
int ZVWAutoSizeListView::ContentHeight() const { return verticalHeader()->length(); }

void ZVWAutoSizeListView::updateGeometries()
{
    ZVWListView::updateGeometries();
    m_sizer.Sync(ContentHeight());
}

void ZVWAutoSizeListView::wheelEvent(QWheelEvent* event)
{
    if (!m_sizer.ForwardWheel(event))
        ZVWListView::wheelEvent(event);
}
