#include "AnimatingTabView.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QStackedWidget>

AnimatingTabView::AnimatingTabView(QStackedWidget& pages) : QObject(&pages), m_pages(pages)
{
    m_pages.installEventFilter(this);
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
    m_slowMotionDemo = false;
    m_lastTransitionMs = 0;
    if (!animate) {
        m_pages.setCurrentIndex(index);
        return;
    }

    // The old page's picture lies over the new page and gives way to it.
    QLabel cover(&m_pages);
    cover.setPixmap(m_pages.grab());
    cover.setGeometry(m_pages.rect());
    m_pages.setCurrentIndex(index);
    cover.show();
    cover.raise();

    QPropertyAnimation animation;
    if (m_transitionStyle == kSwipeStyle) {
        animation.setTargetObject(&cover);
        animation.setPropertyName("pos");
        animation.setStartValue(QPoint(0, 0));
        animation.setEndValue(QPoint(-m_pages.width(), 0));
    } else {
        auto* fade = new QGraphicsOpacityEffect(&cover);
        cover.setGraphicsEffect(fade);
        animation.setTargetObject(fade);
        animation.setPropertyName("opacity");
        animation.setStartValue(1.0);
        animation.setEndValue(0.0);
    }
    animation.setDuration(duration);
    animation.setEasingCurve(QEasingCurve::InOutQuad);
    QEventLoop loop;
    connect(&animation, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_lastTransitionMs = duration;
    m_pages.update();
}
