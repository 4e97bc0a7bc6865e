// The full-control window's pictures and its navigator: the view-mode
// button shows the face of each view mode, the logo its picture, and the
// navigator collapses and expands over a quarter of a second while the
// panes' well below gives and takes the same height.
#include "Kalvane_ProDialogQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZVWCollapsibleView.h"
#include "ZarvelControl.h"
#include "support/ModalRobot.h"
#include "support/ProWindowDriving.h"

namespace {

QImage LookPicture(const char* name)
{
    // Both sides of a comparison are brought to one format, so that images differ by their pixels
    // alone. A file that cannot be read gives a null image.
    return QImage(QString(KV_FILTER_RESOURCES "/") + name + ".png").convertToFormat(QImage::Format_ARGB32);
}

QImage ShownFace(QAbstractButton& button)
{
    // Drawn at the button's own icon size, so a picture scaled to fit would not match the file
    // pixel for pixel.
    return button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

class ProWindowLook : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    ScopedTestHome home;
};

TEST_F(ProWindowLook, TheViewModeButtonShowsTheFaceOfEachViewMode)
{
    auto window = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
    ASSERT_NE(window, nullptr);
    auto& button = OutletOf<QAbstractButton>(*window, "PreviewViewModeButton");
    ZarvelControl& control = *window->control("PreviewViewModeButton");
    // Counting down leaves the button on mode 0 for the screenshot at the end.
    for (int mode = Kalvane_ProDialogQt::kViewModeCount - 1; mode >= 0; --mode) {
        SCOPED_TRACE(Kalvane_ProDialogQt::kViewModePictures[mode]);
        control.SetValue(mode);
        EXPECT_EQ(control.Value(), mode) << "the value is the mode shown, not a state";
        const QImage expected = LookPicture(Kalvane_ProDialogQt::kViewModePictures[mode]);
        // Two null images compare equal, so without this a missing file and an empty button would
        // pass as a match.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(ShownFace(button), expected);
    }
    auto& logo = OutletOf<QLabel>(*window, "_logoButton");
    EXPECT_EQ(logo.size(), LookPicture("logo").size());
    EXPECT_EQ(logo.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), LookPicture("logo"));
    window->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    SaveWindowArtefact(*window->Window(), "ProWindow_pictures");
}

TEST_F(ProWindowLook, WithoutItsPicturesTheWindowKeepsItsTitles)
{
    // Declared before the window, so the folder outlives it. Make has to succeed even though it
    // finds no picture there.
    QTemporaryDir empty;
    auto window = Kalvane_ProDialogQt::Make(empty.path().toStdString());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(OutletOf<QLabel>(*window, "_logoButton").text(), "KALVANE");
    ZarvelControl& control = *window->control("PreviewViewModeButton");
    control.SetValue(3);
    // The mode is held apart from the icon: 3 is kept though there is no face to show for it.
    EXPECT_EQ(control.Value(), 3);
    EXPECT_TRUE(OutletOf<QAbstractButton>(*window, "PreviewViewModeButton").icon().isNull());
}

// The navigator and the panes' well as a step of the animation leaves
// them.
struct NavigatorStep {
    int navigatorHeight;
    // Top and bottom are in the coordinates of the well's parent. QRect counts the bottom as the
    // last row inside, top + height - 1, which does no harm as bottoms are compared only with
    // bottoms.
    int wellTop;
    int wellBottom;
    bool footShown;
};

NavigatorStep StepOf(Kalvane_ProDialogQt& window)
{
    const QRect well = OutletOf(window, "_panesWell").geometry();
    // isVisible is false while the window itself is hidden, so a step tells something about the
    // foot only when taken with the window on the screen. Both views must show for the foot to
    // count as shown.
    return {window.NavigatorPane()->height(), well.top(), well.bottom(),
            OutletOf(window, "_navigatorBottomPanel").isVisible() && OutletOf(window, "_miniSpacerView").isVisible()};
}

// The views before, during and after a toggle of the navigator by its menu
// command. The views are sampled all through the animation rather than at
// one instant, which a busy machine may miss.
struct Toggle {
    NavigatorStep start;
    std::vector<NavigatorStep> moving; // the navigator between its two heights
    NavigatorStep end;
    qint64 took = 0;
};

Toggle ToggleAndSample(Kalvane_ProDialogQt& window)
{
    // The starting step is taken here, before the command can move anything.
    Toggle toggle{StepOf(window), {}, {}, 0};
    std::vector<NavigatorStep> samples;
    QTimer sampler;
    sampler.setInterval(5);
    // The timer fires only while events are processed, so samples taken during the command depend
    // on it running an event loop as it animates. A quarter of a second at 5 ms gives about 50 of
    // them at most.
    QObject::connect(&sampler, &QTimer::timeout, [&] { samples.push_back(StepOf(window)); });
    sampler.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(window.handleMenuCommand("Pnel"));
    toggle.took = clock.elapsed();
    sampler.stop();
    // Lets layout work still waiting in the queue finish, so that the end is measured at rest.
    QCoreApplication::processEvents();
    toggle.end = StepOf(window);
    // Sorting the two heights lets the same filter serve both directions. Samples at either height
    // are dropped as not moving: between 200 and 30, a sample of 120 is kept, one of 200 is not.
    const int low = std::min(toggle.start.navigatorHeight, toggle.end.navigatorHeight);
    const int high = std::max(toggle.start.navigatorHeight, toggle.end.navigatorHeight);
    for (const NavigatorStep& step : samples)
        if (step.navigatorHeight > low && step.navigatorHeight < high)
            toggle.moving.push_back(step);
    return toggle;
}

TEST_F(ProWindowLook, TheNavigatorCollapsesAndExpandsWhileThePanesWellTakesItsPlace)
{
    auto window = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
    ASSERT_NE(window, nullptr);
    window->Window()->setGeometry(60, 40, 1100, 860);
    window->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    ZVWCollapsibleView& navigator = *window->NavigatorPane();
    ASSERT_TRUE(navigator.IsExpanded());

    const Toggle collapsing = ToggleAndSample(*window);
    const NavigatorStep& start = collapsing.start;
    const NavigatorStep& end = collapsing.end;
    EXPECT_FALSE(navigator.IsExpanded());
    // A lower bound with 50 ms of slack; there is no upper one, since a busy machine may take
    // longer.
    EXPECT_GE(collapsing.took, 200) << "a quarter of a second";
    EXPECT_FALSE(start.footShown) << "expanded, the foot is hidden";
    ASSERT_FALSE(collapsing.moving.empty()) << "no step between the two heights was drawn";
    for (const NavigatorStep& step : collapsing.moving) {
        EXPECT_FALSE(step.footShown) << "hidden while it moves";
        // The well takes what the navigator gives up, its bottom where it was.
        EXPECT_EQ(step.wellBottom, start.wellBottom);
        // If the navigator has shrunk from 200 to 150, the well's top must have risen by the same
        // 50.
        EXPECT_EQ(start.wellTop - step.wellTop, start.navigatorHeight - step.navigatorHeight);
    }
    EXPECT_EQ(end.navigatorHeight, navigator.HeaderView()->height() + 2);
    EXPECT_TRUE(end.footShown) << "collapsed, the foot comes back";
    EXPECT_EQ(end.wellBottom, start.wellBottom);
    SaveWindowArtefact(*window->Window(), "ProWindow_navigatorCollapsed");

    const Toggle expanding = ToggleAndSample(*window);
    EXPECT_TRUE(navigator.IsExpanded());
    ASSERT_FALSE(expanding.moving.empty()) << "no step between the two heights was drawn";
    for (const NavigatorStep& step : expanding.moving) {
        EXPECT_FALSE(step.footShown);
        // Still measured against the start of the collapse, so a drift over the two toggles would
        // show.
        EXPECT_EQ(step.wellBottom, start.wellBottom);
    }
    EXPECT_EQ(expanding.end.navigatorHeight, start.navigatorHeight);
    EXPECT_FALSE(expanding.end.footShown) << "expanded, the foot stays hidden";
    EXPECT_EQ(expanding.end.wellTop, start.wellTop);
}

TEST_F(ProWindowLook, ACollapsedNavigatorComesBackCollapsedInItsLayout)
{
    {
        // The inner scope destroys this window before the next is made, so the collapsed state has
        // to come from what was stored and not from a live object.
        auto window = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
        ASSERT_NE(window, nullptr);
        // Set up before doModal, which does not return until the script has clicked Cancel.
        ModalRobot robot("_window", [&](QWidget&) {
            window->handleMenuCommand("Pnel");
            Click(*window, "CancelButton");
        });
        // 2 is the result of Cancel: the navigator's state is expected to be kept even though the
        // dialog was not applied.
        EXPECT_EQ(window->doModal(), 2);
    }
    auto window = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
    ASSERT_NE(window, nullptr);
    // Starts at zero, so the height check fails if the script never took its sample.
    NavigatorStep shown{};
    ModalRobot robot("_window", [&](QWidget& dialog) {
        QTest::qWait(50);
        // Taken while the dialog is open; once it has closed, the foot's views no longer count as
        // visible.
        shown = StepOf(*window);
        SaveWindowArtefact(dialog, "ProWindow_navigatorRestoredCollapsed");
        Click(*window, "CancelButton");
    });
    window->doModal();
    EXPECT_FALSE(window->NavigatorPane()->IsExpanded());
    EXPECT_EQ(shown.navigatorHeight, window->NavigatorPane()->HeaderView()->height() + 2);
    EXPECT_TRUE(shown.footShown);
}

} // namespace
