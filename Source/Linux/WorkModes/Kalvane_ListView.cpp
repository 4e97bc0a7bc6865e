#include "Kalvane_ListView.h"

#include <QMouseEvent>
#include <QPalette>

#include "KalvaneTextListCell.h"

Kalvane_ListView::Kalvane_ListView(QWidget* parent) : ZVWAutoSizeHierListView(parent)
{
    // The rows' light text is made for a dark list.
    QPalette dark = palette();
    dark.setColor(QPalette::Base, QColor(kBaseGrey, kBaseGrey, kBaseGrey));
    setPalette(dark);
    setHeaderHidden(true);
    setItemDelegate(new KalvaneTextListCell(this));
    // Every row as high as the cell draws it: rows never overlap.
    setUniformRowHeights(true);
    setDragEnabled(true);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::DragOnly);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void Kalvane_ListView::mouseMoveEvent(QMouseEvent* event)
{
    ZVWAutoSizeHierListView::mouseMoveEvent(event);
    const QPointF point = event->position();
    const QSize visible = viewport()->size();
    const bool inside =
        point.x() >= 0 && point.y() >= 0 && point.x() <= visible.width() && point.y() <= visible.height();
    if (inside && m_presetMouseMoved)
        m_presetMouseMoved(point);
}
