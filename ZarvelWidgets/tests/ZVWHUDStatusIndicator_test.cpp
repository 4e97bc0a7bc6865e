/*
 * Checks the small progress window that floats over a parent window. The indicator places it in
 * the middle of a given rectangle, and between StartProgress and StopProgress it is visible,
 * follows the parent and keeps the parent from becoming main or active. Moves and activation go
 * through the window system, so the tests wait for them with a time limit instead of reading the
 * state at once. The fade timer belongs to the window, which holds one at a time.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "WindowArtefacts.h"
#include "ZVWHUDStatusIndicator.h"
#include "ZVWTestApp.h"
#include "ZVWViews.h"

namespace {

// Has no Q_OBJECT, so its meta-object is still that of QProgressBar and neither className() nor
// qobject_cast can tell the two apart. The window has to tell them apart by the C++ type.
class OwnProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
};

} // namespace

TEST(ZVWHUDStatusIndicator, CentredOnTheParentRectangleAndAttachedWhileRunning)
{
    ZVWTestApp();
    ZVWWindow parent;
    // Without a frame the content starts exactly at the window's position, which the sums below
    // rely on and the mapToGlobal check confirms.
    parent.setWindowFlag(Qt::FramelessWindowHint);
    parent.setGeometry(200, 100, 500, 400);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_EQ(parent.mapToGlobal(QPoint(0, 0)), QPoint(200, 100));
    ZarvelHUDStatusIndicator indicator(&parent, QRect(0, 0, 400, 300));
    ZVWHUDWindow* window = indicator.Controller().Window();
    ASSERT_NE(window, nullptr) << "the interface file lies in the bundle";
    EXPECT_EQ(window->size(), QSize(64, 64));
    // Centred in the 400 x 300 rectangle, not in the whole parent: 200 + (400 - 64) / 2 = 368 and
    // 100 + (300 - 64) / 2 = 218.
    EXPECT_EQ(window->pos(), QPoint(368, 218));
    ASSERT_NE(window->Indicator(), nullptr);
    EXPECT_EQ(window->Indicator()->geometry(), QRect(0, 0, 64, 64));
    EXPECT_FALSE(parent.CanBecomeMainWindow()) << "the indicator is a child window";
    indicator.Controller().StartProgress();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // percentage.
    EXPECT_EQ(window->Indicator()->maximum(), 0) << "spinning";
    QTest::qWait(100);
    // The indicator is a window of its own: the screen shows both.
    SaveWindowArtefact(QGuiApplication::primaryScreen()->grabWindow(0, 200, 100, 500, 400).toImage());
    indicator.Controller().StopProgress();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(parent.CanBecomeMainWindow());
}

TEST(ZVWHUDStatusIndicator, TheIndicatorMovesWithItsParentAndTheParentRefusesActivationMeanwhile)
{
    ZVWTestApp();
    // A second window gives the activation somewhere to go; without it the parent could stay
    // active and the refusal below would prove nothing.
    QWidget elsewhere;
    elsewhere.setGeometry(800, 600, 200, 100);
    elsewhere.show();
    ZVWWindow parent;
    parent.setWindowFlag(Qt::FramelessWindowHint);
    parent.setGeometry(200, 100, 500, 400);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    {
        ZarvelHUDStatusIndicator indicator(&parent, QRect(0, 0, 400, 300));
        ZVWHUDWindow* window = indicator.Controller().Window();
        ASSERT_NE(window, nullptr);
        indicator.Controller().StartProgress();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QPoint start = window->pos();
        parent.move(260, 140);
        // The parent moved by (60, 40) and the indicator must follow by the same amount, within
        // two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == start + QPoint(60, 40); }, 2000))
            << "at " << window->pos().x() << "," << window->pos().y();

        // Neither main nor key while the indicator is attached: asking for
        // it changes nothing.
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        ASSERT_NE(parent.windowHandle(), nullptr);
        EXPECT_TRUE(parent.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(parent.focusPolicy(), Qt::NoFocus);
        parent.activateWindow();
        // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
        // activation time to show.
        QTest::qWait(200);
        EXPECT_FALSE(parent.isActiveWindow());

        indicator.Controller().StopProgress();
        const QPoint detached = window->pos();
        parent.move(200, 100);
        QTest::qWait(100);
        EXPECT_EQ(window->pos(), detached) << "once stopped it no longer follows";
    }
    // The indicator has been destroyed with its scope; the pause lets pending window events run
    // before the parent's flags are read.
    QTest::qWait(50);
    EXPECT_FALSE(parent.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    parent.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&parent)) << "active again once the child window is gone";
}

TEST(ZVWHUDWindow, ProgressBarSubclassesAreNeitherSizedNorStarted)
{
    ZVWTestApp();
    ZVWHUDWindow window;
    auto* own = new OwnProgressBar(&window);
    own->setGeometry(4, 4, 20, 10);
    // The window does not come from an interface file here, so the step that looks for the
    // progress bar is called by hand.
    window.AwakeFromUi();
    EXPECT_EQ(own->geometry(), QRect(4, 4, 20, 10));
    EXPECT_EQ(window.Indicator(), nullptr);
}

TEST(ZVWHUDWindow, SecondFadeTimerStopsTheFirst)
{
    ZVWTestApp();
    ZVWHUDWindow window;
    auto first = std::make_unique<QTimer>();
    first->start(1000);
    // The unique_ptr is empty once moved from. The QPointer does not own the timer and turns null
    // when it is deleted, so it shows whether the window freed it.
    QPointer<QTimer> firstHandle = first.get();
    window.SetFadeTimer(std::move(first));
    EXPECT_TRUE(window.FadeTimer()->isActive());
    window.SetFadeTimer(std::make_unique<QTimer>());
    EXPECT_TRUE(firstHandle.isNull()) << "the first is stopped and freed";
    EXPECT_NE(window.FadeTimer(), nullptr);
}

TEST(ZVWHUDStatusIndicator, WithoutAParentTheRectangleIsOnTheScreen)
{
    ZVWTestApp();
    ZVWHUDStatusIndicatorMac indicator(nullptr, QRect(100, 100, 200, 200));
    ASSERT_NE(indicator.Window(), nullptr);
    // No parent means no offset: the rectangle counts as screen coordinates, and 100 + (200 - 64)
    // / 2 = 168 in both directions.
    EXPECT_EQ(indicator.Window()->pos(), QPoint(168, 168));
    EXPECT_EQ(indicator.Window()->parentWidget(), nullptr);
    indicator.StartProgress();
    EXPECT_TRUE(indicator.Window()->isVisible());
    indicator.StopProgress();
    EXPECT_FALSE(indicator.Window()->isVisible());
}
