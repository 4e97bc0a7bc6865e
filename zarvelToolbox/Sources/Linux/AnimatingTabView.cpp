/*
 * Turns the pages of a stacked widget: the event filter makes a mouse press choose the next page,
 * and selectTabViewItem grabs a picture before and after the switch, then plays the frames between
 * them on a label over the pages. A nested event loop holds the caller until the last frame. The
 * press leaves its Shift state in a flag that the next page change uses up.
 */
#include "AnimatingTabView.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVariantAnimation>

#include "ZVTTransitionFrame.h"

AnimatingTabView::AnimatingTabView(QStackedWidget& pages) : QObject(&pages), m_pages(pages)
{
    m_pages.installEventFilter(this);
    // Pages added afterwards get no filter of their own.
    for (int i = 0; i < m_pages.count(); ++i)
        m_pages.widget(i)->installEventFilter(this);
}

bool AnimatingTabView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    const auto* click = static_cast<QMouseEvent*>(event);
    m_slowMotionDemo = (click->modifiers() & Qt::ShiftModifier) != 0;
    const int next = m_pages.currentIndex() + 1 < m_pages.count() ? m_pages.currentIndex() + 1 : 0;
    selectTabViewItem(next);
    return true;  // the page itself does not see the click
}

void AnimatingTabView::selectTabViewItem(int index)
{
    const QVariant testing = qApp != nullptr ? qApp->property("isTestingInterface") : QVariant();
    const bool animate = !(testing.isValid() && !testing.toBool()) && m_pages.isVisible();
    const int duration = m_slowMotionDemo ? kSlowMotionMs : kTransitionMs;
    // Cleared before the early return, so a Shift press slows one change at most.
    m_slowMotionDemo = false;
    m_lastTransitionMs = 0;
    if (!animate) {
        m_pages.setCurrentIndex(index);
        return;
    }

    // Pictures of both pages; the frames between them lie over the new
    // page until the change is done.
    const QImage from = m_pages.grab().toImage();
    m_pages.setCurrentIndex(index);
    const QImage to = m_pages.grab().toImage();
    // Made after both grabs: as a child of m_pages it would appear in the pictures.
    QLabel cover(&m_pages);
    cover.setGeometry(m_pages.rect());
    cover.setPixmap(QPixmap::fromImage(from));
    cover.show();
    cover.raise();

    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(duration);
    animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation, &QVariantAnimation::valueChanged, &cover, [&](const QVariant& time) {
        cover.setPixmap(QPixmap::fromImage(ZVTTransitionFrame(m_transitionStyle, from, to, time.toDouble())));
        cover.repaint();
    });
    QEventLoop loop;
    connect(&animation, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    // Presses wait until the loop ends, so no second transition can start inside this one.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_lastTransitionMs = duration;
    m_pages.update();
}
