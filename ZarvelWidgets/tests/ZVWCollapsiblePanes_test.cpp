/*
 * Checks panes that collapse to their header, the stack that keeps them one below the other, and
 * the animation that moves them. Toggling a pane changes its height, after which the panes below
 * shift and the stack takes a new height. The header starts this with a mouse click, the tests
 * also through TogglePaneAtIndex. Geometry is read right after each call without waiting for a
 * timer, so a toggle has to be finished when it returns.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>

#include <cmath>

#include "WindowArtefacts.h"
#include "ZVWCollapsibleView.h"
#include "ZVWCollapsibleViewsAnimation.h"
#include "ZVWTestApp.h"

namespace {

// A pane with a header of the given size on top.
ZVWCollapsibleView* MakePane(int width, int height, int headerHeight = 20)
{
    // Made without a parent and never deleted by the tests, which pass it straight to the stack. A
    // header height of 0 gives a pane that has no header at all.
    auto* pane = new ZVWCollapsibleView;
    pane->resize(width, height);
    if (headerHeight > 0) {
        auto* header = new ZVWCollapsibleHeaderView(pane);
        // The inset of 1 matters to the collapsed size: a pane 302 wide gets a header of 300 x 20
        // at (1, 1), and that grown by 1 on every side is 302 x 22.
        header->setGeometry(1, 1, width - 2, headerHeight);
        header->SetTitle("Pane");
    }
    return pane;
}

} // namespace

TEST(ZVWCollapsibleViewsAnimation, EaseIsTheCosineEase)
{
    for (double t : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
        double expected = (1 - std::cos(M_PI * t)) / 2;
        // Very small eases count as exactly zero. Among the values tried here only t = 0 falls
        // under the limit, since t = 0.1 already gives about 0.024.
        if (std::fabs(expected) < 0.001)
            expected = 0;
        EXPECT_NEAR(ZVWCollapsibleViewsAnimation::Ease(t), expected, 1e-6) << "t = " << t;
    }
    EXPECT_NEAR(ZVWCollapsibleViewsAnimation::Ease(0.5), 0.5, 1e-6);
    // The tolerance above would let a value slightly over 1 pass; this rules out overshooting the
    // end frame.
    EXPECT_LE(ZVWCollapsibleViewsAnimation::Ease(1.0), 1.0);
}

TEST(ZVWCollapsibleViewsAnimation, HalfWayAtHalfTimeAndExactlyOnTheEndFrame)
{
    ZVWTestApp();
    QWidget parent;
    auto* growing = new QWidget(&parent);
    auto* moving = new QWidget(&parent);
    growing->setGeometry(1, 1, 300, 100);
    moving->setGeometry(1, 101, 300, 50);
    // Only end frames are given; the start is where the widgets are now. The first shrinks from
    // 100 to 22 high while the second rises from y = 101 to 23, both a change of 78.
    ZVWCollapsibleViewsAnimation animation({{growing, QRect(1, 1, 302, 22)}, {moving, QRect(1, 23, 300, 50)}});
    animation.ApplyStep(ZVWCollapsibleViewsAnimation::Ease(0.5));
    // Half of 78 is 39, so the height is 100 - 39 = 61 and the other widget's y is 101 - 39 = 62.
    // The two still touch in mid-animation, with no gap or overlap.
    EXPECT_EQ(growing->geometry(), QRect(1, 1, 300, 61)) << "half way; width stays during the steps";
    EXPECT_EQ(moving->geometry(), QRect(1, 62, 300, 50));
    // The step at t = 0.99 (ease 0.99975) ends the animation, exactly on
    // the end frames.
    EXPECT_NEAR(ZVWCollapsibleViewsAnimation::Ease(0.99), 0.99975, 1e-5);
    EXPECT_EQ(ZVWCollapsibleViewsAnimation::StepFraction(0.99), 1.0);
    EXPECT_EQ(ZVWCollapsibleViewsAnimation::StepFraction(0.5), ZVWCollapsibleViewsAnimation::Ease(0.5));
    auto* far = new QWidget(&parent);
    far->setGeometry(0, 0, 10, 10);
    // A long way makes the last step's rounding visible: 0.025 % of 8000 is 2 points, whereas over
    // the 78 points above it would vanish in the rounding.
    ZVWCollapsibleViewsAnimation longWay({{far, QRect(0, 8000, 10, 10)}});
    longWay.ApplyStep(ZVWCollapsibleViewsAnimation::StepFraction(0.99));
    EXPECT_EQ(far->y(), 8000) << "not 0.025 % short";
    animation.SetDuration(0.1);
    // The frames are compared directly afterwards, so Start() must return only when the animation
    // is over. The width of 302, left alone by the steps, arrives with the end frame.
    animation.Start();
    EXPECT_EQ(growing->geometry(), QRect(1, 1, 302, 22));
    EXPECT_EQ(moving->geometry(), QRect(1, 23, 300, 50));
}

TEST(ZVWCollapsiblePanesView, StacksPanesFromOneOneAndFitsItsHeight)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    // The height of 10 is deliberately too small: appending has to set it.
    stack.resize(310, 10);
    stack.AppendPane(MakePane(302, 100));
    EXPECT_EQ(stack.CollapsibleViewAtIndex(0)->geometry(), QRect(1, 1, 302, 100));
    EXPECT_EQ(stack.height(), 100) << "exactly the pane's height, not one point more";
    stack.AppendCollapsibleView(MakePane(302, 50), "Colour");
    // The second pane starts at 1 + 100 = 101 and ends at 101 + 50 = 151, which is also the
    // stack's new height.
    EXPECT_EQ(stack.CollapsibleViewAtIndex(1)->geometry(), QRect(1, 101, 302, 50));
    EXPECT_EQ(stack.CollapsibleViewAtIndex(1)->Name(), "Colour");
    EXPECT_EQ(stack.height(), 151);
    EXPECT_EQ(stack.BottomSubview(), stack.CollapsibleViewAtIndex(1));
    EXPECT_EQ(stack.NumberOfPanes(), 2);
}

TEST(ZVWCollapsiblePanesView, OutOfRangeIndexesDoNothing)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    stack.AppendPane(MakePane(302, 100));
    // With one pane the only valid index is 0, so -1 and 1 test both edges and 5 a value well
    // outside.
    stack.TogglePaneAtIndex(-1);
    stack.TogglePaneAtIndex(1);
    stack.ExpandAndScrollIntoViewPaneAtIndex(5);
    EXPECT_EQ(stack.CollapsibleViewAtIndex(-1), nullptr);
    EXPECT_EQ(stack.CollapsibleViewAtIndex(1), nullptr);
    EXPECT_TRUE(stack.CollapsibleViewAtIndex(0)->IsExpanded());
    EXPECT_EQ(stack.CollapsibleViewAtIndex(0)->height(), 100);
}

TEST(ZVWCollapsiblePanesView, TogglingCollapsesToTheHeaderAndMovesThePanesBelow)
{
    ZVWTestApp();
    QScrollArea scroll;
    auto* stack = new ZVWCollapsiblePanesView;
    stack->resize(310, 10);
    stack->AppendPane(MakePane(302, 100));
    stack->AppendPane(MakePane(302, 50));
    stack->AppendPane(MakePane(302, 60, 0));
    scroll.setWidget(stack);
    ASSERT_TRUE(ZVWShown(scroll, QSize(330, 120)));
    // Inside a scroll area the stack never gets shorter than the visible part, so the expected
    // height below depends on the viewport's real size.
    const int visible = scroll.viewport()->height();
    stack->TogglePaneAtIndex(0);
    ZVWCollapsibleView* first = stack->CollapsibleViewAtIndex(0);
    EXPECT_FALSE(first->IsExpanded());
    EXPECT_EQ(first->geometry(), QRect(1, 1, 302, 22)) << "header 300 x 20 grown by 1 on every side";
    // The tops follow from the collapsed height: 1 + 22 = 23, then 23 + 50 = 73. The last pane
    // ends at 73 + 60 = 133.
    EXPECT_EQ(stack->CollapsibleViewAtIndex(1)->y(), 23);
    EXPECT_EQ(stack->CollapsibleViewAtIndex(2)->y(), 73);
    EXPECT_EQ(stack->height(), std::max(133, visible));
    EXPECT_FALSE(first->HeaderView()->Disclosure()->isChecked()) << "the triangle follows";
    SaveWindowArtefact(scroll, "collapsed");
    // Expanding brings back the height from before the collapse, so the third pane is at 1 + 100 +
    // 50 = 151 and the stack ends at 151 + 60 = 211.
    stack->TogglePaneAtIndex(0);
    EXPECT_EQ(first->geometry(), QRect(1, 1, 302, 100));
    EXPECT_EQ(stack->CollapsibleViewAtIndex(2)->y(), 151);
    EXPECT_EQ(stack->height(), 211);
    // A pane without a header collapses to its width by 1.
    stack->TogglePaneAtIndex(2);
    EXPECT_EQ(stack->CollapsibleViewAtIndex(2)->size(), QSize(302, 1));
}

TEST(ZVWCollapsiblePanesView, HiddenPaneKeepsItsFrame)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    stack.AppendPane(MakePane(302, 100));
    ZVWCollapsibleView* pane = stack.CollapsibleViewAtIndex(0);
    pane->hide();
    // A hidden pane refuses the new frame: the call returns false, and the frame is not set
    // directly either.
    EXPECT_FALSE(stack.ShouldAnimateToFrame(*pane, QRect(1, 1, 302, 22), false));
    EXPECT_EQ(pane->geometry(), QRect(1, 1, 302, 100));
}

TEST(ZVWCollapsibleHeaderView, ClickReleasedInsideTogglesOutsideDoesNot)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    stack.AppendPane(MakePane(302, 100));
    ASSERT_TRUE(ZVWShown(stack, QSize(310, 100)));
    ZVWCollapsibleView* pane = stack.CollapsibleViewAtIndex(0);
    ZVWCollapsibleHeaderView* header = pane->HeaderView();
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(header->HighlightState(), 1);
    // The header is 20 high, so y = 60 lies below it. The highlight goes out, but the pane does
    // not toggle.
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(header->HighlightState(), 0);
    EXPECT_TRUE(pane->IsExpanded());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_FALSE(pane->IsExpanded());
    // The pane is enabled and collapsed here, so a click that got past the disabled header would
    // show as an expansion.
    pane->SetEnabled(true);
    header->SetEnabled(false);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_FALSE(pane->IsExpanded()) << "a disabled header ignores the mouse";
}

TEST(ZVWCollapsibleView, DisablingCollapsesAndContentGrowthMovesTheBottomView)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    ZVWCollapsibleView* pane = stack.AppendCollapsibleViewFromUiFile(KV_WIDGETS_TEST_DATA "/TonePane.ui");
    ASSERT_NE(pane, nullptr);
    stack.AppendPane(MakePane(302, 50));
    ASSERT_TRUE(ZVWShown(stack, QSize(310, 200)));
    QWidget* bottom = pane->BottomView();
    ASSERT_NE(bottom, nullptr);
    // The new height of 160 puts the next pane at 1 + 160 = 161 and becomes the size to expand to
    // later.
    pane->AdjustSubviewsForNewSize(QSize(302, 160));
    EXPECT_EQ(pane->height(), 160);
    EXPECT_EQ(bottom->y(), 100);
    EXPECT_EQ(stack.CollapsibleViewAtIndex(1)->y(), 161) << "the pane below moved along";
    EXPECT_EQ(pane->ExpandedSize(), QSize(302, 160));
    SaveWindowArtefact(stack);
    pane->SetEnabled(false);
    EXPECT_FALSE(pane->IsExpanded());
    EXPECT_EQ(pane->height(), 22);
    // While collapsed, the growth is measured from the current height: 62 - 22 = 40 moves the
    // bottom view from 100 to 140. The remembered expanded size must stay untouched.
    pane->AdjustSubviewsForNewSize(QSize(302, 62));
    EXPECT_EQ(pane->height(), 22) << "collapsed: only the bottom view moves";
    EXPECT_EQ(bottom->y(), 140);
    EXPECT_EQ(pane->ExpandedSize(), QSize(302, 160));
}

TEST(ZVWCollapsiblePanesView, FileWithoutAPaneAppendsNothing)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    // This file does load, but its root is a ZVWSolidView and not a pane. The next one cannot be
    // loaded at all; both must leave the stack empty.
    EXPECT_EQ(stack.AppendCollapsibleViewFromUiFile(KV_WIDGETS_TEST_DATA "/CellSwap.ui"), nullptr);
    EXPECT_EQ(stack.AppendCollapsibleViewFromUiFile(KV_WIDGETS_TEST_DATA "/Missing.ui"), nullptr);
    EXPECT_EQ(stack.NumberOfPanes(), 0);
}
