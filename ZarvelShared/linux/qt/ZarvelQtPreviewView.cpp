/*
 * Turns paint, mouse, key and wheel events into Preview messages. Mouse events fill a member
 * record and the wheel fills m_wheelSteps; the message carries that member's address, so the data
 * stays in place after the call until a later event overwrites it. Presses and double clicks share
 * one record. For keys the handler's answer decides whether Qt's own handling follows.
 */
#include "ZarvelQtPreviewView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include "ZarvelQtKeys.h"
#include "ZarvelViewMessages.h"

ZarvelQtPreviewView::ZarvelQtPreviewView(QWidget* parent) : ZarvelQtGLView(parent)
{
    // Key events go to the focused widget; this policy lets both Tab and a click give the view
    // focus.
    setFocusPolicy(Qt::StrongFocus);
    // A frame may draw over the last one (the guided pick's blink draws
    // only its outline): the surface keeps its pixels between frames.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

void ZarvelQtPreviewView::resizeGL(int, int) { Post(kZarvelMsgPreviewReshape, 0, 0.0); }

void ZarvelQtPreviewView::paintGL() { Post(kZarvelMsgPreviewDraw, 0, 0.0); }

bool ZarvelQtPreviewView::InsideBounds(const QPointF& position) const
{
    // The far edges count as inside: in a view 200 wide, x 200 passes and 200.5 does not.
    return position.x() >= 0 && position.y() >= 0 && position.x() <= width() && position.y() <= height();
}

void ZarvelQtPreviewView::PostMouse(int message, ZarvelMouse& record, QMouseEvent* event, double value)
{
    MakeCurrentForEvent();
    event->accept();
    record.position = DevicePoint(event->position());
    // An event without points reports no pressure instead of reading a missing first point.
    record.pressure = event->points().isEmpty() ? 0.0f : static_cast<float>(event->points().first().pressure());
    const QPointingDevice* device = event->pointingDevice();
    record.tablet = device != nullptr && device->pointerType() == QPointingDevice::PointerType::Pen;
    Post(message, reinterpret_cast<long>(&record), value);
}

void ZarvelQtPreviewView::mousePressEvent(QMouseEvent* event)
{
    PostMouse(kZarvelMsgPreviewMouseDown, m_downMouse, event, 1.0);
}

void ZarvelQtPreviewView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The value is the click count. Qt sends a double click in place of the second press, so the
    // handler sees down with 1, up, down with 2, up.
    PostMouse(kZarvelMsgPreviewMouseDown, m_downMouse, event, 2.0);
}

void ZarvelQtPreviewView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag is posted even beyond the edges, because Qt keeps sending moves to the view where the
    // button went down; only hovering is limited to the bounds.
    if (event->buttons() != Qt::NoButton) {
        PostMouse(kZarvelMsgPreviewMouseDragged, m_draggedMouse, event, 0.0);
        return;
    }
    if (!InsideBounds(event->position())) {
        event->ignore();
        return;
    }
    PostMouse(kZarvelMsgPreviewMouseMoved, m_movedMouse, event, 0.0);
}

void ZarvelQtPreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    PostMouse(kZarvelMsgPreviewMouseUp, m_upMouse, event, 0.0);
}

void ZarvelQtPreviewView::enterEvent(QEnterEvent* event)
{
    // Taking focus on entry lets keys reach the view without a click, but only when the flag asks
    // for it.
    if (m_makeSelfFirstResponderOnMouseEntered)
        setFocus(Qt::MouseFocusReason);
    Post(kZarvelMsgPreviewMouseEntered, 0, 0.0);
    QOpenGLWidget::enterEvent(event);
}

void ZarvelQtPreviewView::leaveEvent(QEvent* event)
{
    Post(kZarvelMsgPreviewMouseExited, 0, 0.0);
    QOpenGLWidget::leaveEvent(event);
}

bool ZarvelQtPreviewView::PostKey(int message, QKeyEvent* event)
{
    const int character = ZarvelQtKeyCharacter(*event);
    // A key without a character counts as unhandled, so the callers pass it to the base class.
    if (character < 0)
        return false;
    MakeCurrentForEvent();
    return Post(message, character, 0.0) != 0;
}

void ZarvelQtPreviewView::keyPressEvent(QKeyEvent* event)
{
    if (PostKey(kZarvelMsgPreviewKeyDown, event))
        event->accept();
    else
        QOpenGLWidget::keyPressEvent(event);
}

void ZarvelQtPreviewView::keyReleaseEvent(QKeyEvent* event)
{
    if (PostKey(kZarvelMsgPreviewKeyUp, event))
        event->accept();
    else
        QOpenGLWidget::keyReleaseEvent(event);
}

void ZarvelQtPreviewView::wheelEvent(QWheelEvent* event)
{
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Wheel turns are left to others while the application is in the background.
    if (!active || !InsideBounds(event->position())) {
        event->ignore();
        return;
    }
    MakeCurrentForEvent();
    event->accept();
    // Some devices report only pixels, so these are used when the angle is zero in both
    // directions.
    const QPoint delta = event->angleDelta().isNull() ? event->pixelDelta() : event->angleDelta();
    // The vertical step is stored first, then the horizontal; the handler gets the address of the
    // pair.
    m_wheelSteps = {WheelStep(delta.y()), WheelStep(delta.x())};
    Post(kZarvelMsgPreviewScrollWheel, reinterpret_cast<long>(m_wheelSteps.data()), 0.0);
}
