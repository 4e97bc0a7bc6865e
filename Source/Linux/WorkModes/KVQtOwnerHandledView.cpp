/*
 * Carries Qt's paint, mouse, wheel, enter and leave events to drawing and event handlers that
 * answer with a bool, and passes an event on to QWidget when the answer is false. Input goes
 * through ViewEvent, which gives the position in the coordinates of the top-level window;
 * ConvertPointFromWindow takes such a point back into this view. Each conversion by
 * KVQtCoordinates needs the height of the widget the coordinates belong to, so window points use
 * the window's height and local ones the view's own.
 */
#include "KVQtOwnerHandledView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "KVQtControlPainter.h"
#include "KVQtCoordinates.h"

namespace {

// Modifiers combine, so Shift with Alt gives kShift | kOption. Control keeps its own flag;
// kCommand is set by Meta alone.
unsigned ViewModifiers(Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= KVViewEvent::kShift;
    if (modifiers & Qt::ControlModifier)
        flags |= KVViewEvent::kControl;
    if (modifiers & Qt::AltModifier)
        flags |= KVViewEvent::kOption;
    if (modifiers & Qt::MetaModifier)
        flags |= KVViewEvent::kCommand;
    return flags;
}

} // namespace

KVQtOwnerHandledView::KVQtOwnerHandledView(QWidget* parent, std::string imageFolder)
    : QWidget(parent), m_images(std::move(imageFolder))
{
    // Without tracking, Qt reports moves only while a button is held, and mouseMoved would not see
    // a plain hover.
    setMouseTracking(true);
}

KVRect KVQtOwnerHandledView::Bounds() const
{
    return {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())};
}

void KVQtOwnerHandledView::SetNeedsDisplay()
{
    update();
}

void KVQtOwnerHandledView::SetNeedsDisplayInRect(const KVRect& rect)
{
    // toAlignedRect rounds outwards, so a span from 1.5 to 3.2 repaints pixels 1 to 3 and no
    // partly covered edge is left stale.
    update(KVQtCoordinates::ToQt(rect, height()).toAlignedRect());
}

void KVQtOwnerHandledView::Display()
{
    // Not a repaint: in a window with a GL preview every repaint composes
    // and shows a whole frame, before the values that change with the
    // strips are set and once for every event of a drag.
    update();
}

KVPoint KVQtOwnerHandledView::ConvertPointFromWindow(const KVPoint& point) const
{
    const QWidget* top = window();
    const QPointF local = mapFrom(top, KVQtCoordinates::ToQt(point, top->height()));
    return KVQtCoordinates::FromQt(local, height());
}

KVViewEvent KVQtOwnerHandledView::ViewEvent(const QPointF& local, Qt::KeyboardModifiers modifiers, int clickCount) const
{
    const QWidget* top = window();
    KVViewEvent event;
    event.locationInWindow = KVQtCoordinates::FromQt(mapTo(top, local), top->height());
    event.modifiers = ViewModifiers(modifiers);
    event.clickCount = clickCount;
    return event;
}

void KVQtOwnerHandledView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    KVQtControlPainter controlPainter(painter, height(), m_images);
    if (drawRect(KVQtCoordinates::FromQt(QRectF(event->rect()), height()), controlPainter))
        return;
    // Only one painter may be active on a widget at a time, so this one ends before the base class
    // gets its turn.
    painter.end();
    QWidget::paintEvent(event);
}

bool KVQtOwnerHandledView::Press(QMouseEvent* event, int clickCount)
{
    const KVViewEvent viewEvent = ViewEvent(event->position(), event->modifiers(), clickCount);
    // The middle and other extra buttons count as the main one here, as they do on release.
    return event->button() == Qt::RightButton ? rightMouseDown(viewEvent) : mouseDown(viewEvent);
}

void KVQtOwnerHandledView::mousePressEvent(QMouseEvent* event)
{
    if (!Press(event, 1))
        QWidget::mousePressEvent(event);
}

// Qt sends an ordinary press first, so a double click arrives as mouseDown with count 1 and then
// mouseDown with count 2.
void KVQtOwnerHandledView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!Press(event, 2))
        QWidget::mouseDoubleClickEvent(event);
}

void KVQtOwnerHandledView::mouseReleaseEvent(QMouseEvent* event)
{
    const KVViewEvent viewEvent = ViewEvent(event->position(), event->modifiers(), 1);
    const bool handled = event->button() == Qt::RightButton ? rightMouseUp(viewEvent) : mouseUp(viewEvent);
    if (!handled)
        QWidget::mouseReleaseEvent(event);
}

void KVQtOwnerHandledView::mouseMoveEvent(QMouseEvent* event)
{
    const KVViewEvent viewEvent = ViewEvent(event->position(), event->modifiers(), 0);
    // A move event has no button of its own, so the held buttons are tested. Moving with only the
    // right button down goes to mouseMoved.
    const bool dragging = (event->buttons() & Qt::LeftButton) != 0;
    if (!(dragging ? mouseDragged(viewEvent) : mouseMoved(viewEvent)))
        QWidget::mouseMoveEvent(event);
}

void KVQtOwnerHandledView::wheelEvent(QWheelEvent* event)
{
    KVViewEvent viewEvent = ViewEvent(event->position(), event->modifiers(), 0);
    // Eighths of a degree; a notch of 15 degrees scrolls one step.
    viewEvent.deltaX = event->angleDelta().x() / 120.0;
    // Dividing by a floating-point value keeps part steps from fine wheels: 30 becomes 0.25 rather
    // than 0.
    viewEvent.deltaY = event->angleDelta().y() / 120.0;
    if (!scrollWheel(viewEvent))
        QWidget::wheelEvent(event);
}

void KVQtOwnerHandledView::enterEvent(QEnterEvent* event)
{
    if (!mouseEntered(ViewEvent(event->position(), event->modifiers(), 0)))
        QWidget::enterEvent(event);
}

void KVQtOwnerHandledView::leaveEvent(QEvent* event)
{
    // A leave event carries no position, so the cursor is asked; the point may lie outside the
    // view.
    const QPointF local = mapFromGlobal(QCursor::pos());
    if (!mouseExited(ViewEvent(local, Qt::NoModifier, 0)))
        QWidget::leaveEvent(event);
}
