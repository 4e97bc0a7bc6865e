/*
 * Turns resize, paint and mouse events into Nav messages. PostPoint makes the context current,
 * stores the device point in the member for that kind of event and posts its address. Qt makes the
 * context current itself before resizeGL and paintGL, so these post directly.
 */
#include "ZarvelQtNavView.h"

#include <QMouseEvent>

#include "ZarvelViewMessages.h"

void ZarvelQtNavView::resizeGL(int, int) { Post(kZarvelMsgNavReshape, 0, 0.0); }

void ZarvelQtNavView::paintGL() { Post(kZarvelMsgNavDraw, 0, 0.0); }

void ZarvelQtNavView::PostPoint(int message, VPoint& record, QMouseEvent* event)
{
    MakeCurrentForEvent();
    event->accept();
    record = DevicePoint(event->position());
    Post(message, reinterpret_cast<long>(&record), 0.0);
}

void ZarvelQtNavView::mousePressEvent(QMouseEvent* event) { PostPoint(kZarvelMsgNavMouseDown, m_downPoint, event); }

void ZarvelQtNavView::mouseMoveEvent(QMouseEvent* event)
{
    // Hovering without a button posts nothing; the base class declines the event.
    if (event->buttons() == Qt::NoButton) {
        ZarvelQtGLView::mouseMoveEvent(event);
        return;
    }
    PostPoint(kZarvelMsgNavMouseDragged, m_draggedPoint, event);
}

void ZarvelQtNavView::mouseReleaseEvent(QMouseEvent* event) { PostPoint(kZarvelMsgNavMouseUp, m_upPoint, event); }
