#include "ZVWViews.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "ZVWSkin.h"

ZVWView::ZVWView(QWidget* parent) : QWidget(parent) {}

void ZVWView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ZVWCanvas canvas(painter, height(), m_flipped);
    DrawBackground(canvas, canvas.FromQt(QRectF(event->rect())));
    m_painters.DrawRect(canvas, Bounds());
}

void ZVWView::DrawBackground(ZVWCanvas&, const QRectF&) {}

void ZVWSolidView::DrawBackground(ZVWCanvas& canvas, const QRectF& dirty)
{
    canvas.FillRect(dirty, ZVWSkin::Grey(ZVWSkin::kPanelFill));
}

ZVWWindow::ZVWWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

bool ZVWWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ChildPolished:
    case QEvent::Show:
        // A child's window flags are known once it is added; act after.
        QMetaObject::invokeMethod(this, &ZVWWindow::FollowChildWindows, Qt::QueuedConnection);
        break;
    case QEvent::WindowActivate:
        if (HasChildWindows()) {
            // Made active all the same (a window manager that ignores the
            // hint): the child window takes the activation.
            for (QObject* child : children())
                if (auto* window = qobject_cast<QWidget*>(child);
                    window != nullptr && window->isWindow() && window->isVisible() &&
                    !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
                    window->activateWindow();
                    break;
                }
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ZVWWindow::FollowChildWindows()
{
    const bool refuse = HasChildWindows();
    if (refuse == m_refusing)
        return;
    m_refusing = refuse;
    if (refuse) {
        m_focusPolicy = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
        if (QWidget* focused = focusWidget(); focused != nullptr && focused->window() == this)
            focused->clearFocus();
    } else {
        setFocusPolicy(m_focusPolicy);
    }
    // On the native window when it exists (changing the widget's flags
    // would hide a shown window), else on the flags it will be made with.
    if (QWindow* native = windowHandle())
        native->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, refuse);
}

bool ZVWWindow::HasChildWindows() const
{
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && widget->isWindow())
            return true;
    }
    return false;
}
