// The full-control window's first run under a window manager: the window
// is given its final size before it is shown, so the first frame it draws
// already has OK and Cancel on the screen.
#include "Kalvane_ProDialogQt.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTest>

#include <optional>

#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"
#include "support/ProWindowDriving.h"
#include "support/WhatAUserSees.h"
#include "support/WindowManager.h"

namespace {

// The window's size when a view of it first paints on the screen.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget& view) : m_view(view) { view.installEventFilter(this); }
    ~FirstPaint() override { m_view.removeEventFilter(this); }
    std::optional<QSize> windowSize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QWidget& window = *m_view.window();
        if (watched == &m_view && event->type() == QEvent::Paint && !windowSize && window.isVisible() &&
            !window.testAttribute(Qt::WA_DontShowOnScreen))
            windowSize = window.size();
        return false;
    }

private:
    QWidget& m_view;
};

class ProWindowFrameQt : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    ScopedTestHome home;
};

TEST_F(ProWindowFrameQt, UnderAWindowManagerTheFirstFrameIsDrawnAtTheFinalSize)
{
    WindowManagerScope manager;
    if (!manager.running())
        GTEST_SKIP() << "no window manager (openbox) on this display";
    auto window = Kalvane_ProDialogQt::Make(); // a first run: no frame saved
    ASSERT_NE(window, nullptr);
    auto* preview = window->Window()->findChild<QWidget*>("PreviewView");
    ASSERT_NE(preview, nullptr);
    FirstPaint first(*preview);
    ModalRobot robot("_window", [&](QWidget& shown) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.frameGeometry() != shown.geometry(); }, 3000));
        // Longer than the frame fitter takes to find the frame and act.
        QTest::qWait(500);
        SaveWindowArtefact(shown.screen()->grabWindow(0).toImage(), "ProScreen_firstRun");
        ExpectInsideAvailableArea(shown, {"ApplyButton", "CancelButton"});
        ASSERT_TRUE(first.windowSize.has_value()) << "the preview painted";
        EXPECT_EQ(*first.windowSize, shown.size())
            << "first frame at " << first.windowSize->width() << "x" << first.windowSize->height() << ", kept at "
            << shown.width() << "x" << shown.height();
        Click(*window, "CancelButton");
    });
    EXPECT_EQ(window->doModal(), 2);
    EXPECT_TRUE(robot.acted());
}

} // namespace
