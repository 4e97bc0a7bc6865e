#include "ZVWViews.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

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

bool ZVWWindow::HasChildWindows() const
{
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && widget->isWindow())
            return true;
    }
    return false;
}
