// The navigator pane of the full-control window: its collapse and expand
// animation and its height in the window's layout.
#include "Kalvane_ProDialogQt.h"

#include <QCoreApplication>
#include <QLayout>

#include "ZVWCollapsibleViewsAnimation.h"

namespace {

// The views at the navigator's foot, shown only while it is collapsed.
constexpr const char* kNavigatorFootViews[] = {"_navigatorBottomPanel", "_miniSpacerView"};

} // namespace

bool Kalvane_ProDialogQt::ShouldAnimateToFrame(ZVWCollapsibleView& pane, const QRect& frame, bool)
{
    if (QWidget* well = Outlet("_panesWell"); well != nullptr && &pane == m_navigator)
        AnimateNavigator(pane, *well, frame);
    else
        pane.setGeometry(frame);
    return false;
}

void Kalvane_ProDialogQt::AnimateNavigator(ZVWCollapsibleView& navigator, QWidget& panesWell, const QRect& target)
{
    for (const char* foot : kNavigatorFootViews)
        if (QWidget* view = Outlet(foot))
            view->hide();
    // The column settles without the foot before anything moves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // While it runs the animation places the two views, not the column's
    // layout; the navigator grows downward from its top and the well below
    // keeps its bottom, giving up the same height (y grows downward here).
    QLayout* column = navigator.parentWidget() != nullptr ? navigator.parentWidget()->layout() : nullptr;
    if (column != nullptr)
        column->setEnabled(false);
    navigator.setMinimumHeight(0);
    navigator.setMaximumHeight(QWIDGETSIZE_MAX);
    const int change = target.height() - navigator.height();
    const QRect well = panesWell.geometry();
    ZVWCollapsibleViewsAnimation animation(
        {{&navigator, QRect(navigator.pos(), QSize(navigator.width(), target.height()))},
         {&panesWell, QRect(well.x(), well.y() + change, well.width(), well.height() - change)}});
    animation.SetDuration(ZVWCollapsibleViewsAnimation::kPaneDuration);
    animation.Start();
    FitNavigatorToState();
    if (column != nullptr) {
        column->setEnabled(true);
        column->activate();
    }
}

void Kalvane_ProDialogQt::FitNavigatorToState()
{
    if (m_navigator == nullptr)
        return;
    ZVWCollapsibleHeaderView* header = m_navigator->HeaderView();
    const int collapsed = header != nullptr ? header->height() + 2 : 1;
    const int height = m_navigator->IsExpanded() ? m_navigator->ExpandedSize().height() : collapsed;
    m_navigator->setFixedHeight(height);
    for (const char* foot : kNavigatorFootViews)
        if (QWidget* view = Outlet(foot))
            view->setVisible(!m_navigator->IsExpanded());
}
