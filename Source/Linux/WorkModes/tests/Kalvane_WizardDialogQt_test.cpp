// The guided window on Qt: its interface file and outlets, its frame across
// runs, its step images, the messages its controls and menus post, its
// ending actions, and a run of the real guided controller on a real photo
// driven as a user would.
#include "Kalvane_WizardDialogQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QOpenGLWidget>
#include <QTextBrowser>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "KVInterfaceFile.h"
#include "KVLookupData.h"
#include "KVPreferences.h"
#include "KVQtStepInfoPanel.h"
#include "KVWindowFrame.h"
#include "KVWizardCompression.h"
#include "KVWizardDialogController.h"
#include "KVWizardDialogModel.h"
#include "KVWizardMessages.h"
#include "Kalvane_LmHUDWindow.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZarvelCacheRef.h"
#include "ZarvelControl.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelScriptedDialogPresenter.h"
#include "ZarvelStringsTable.h"
#include "ZarvelViewMessages.h"
#include "support/FakeOpener.h"
#include "support/ModalRobot.h"
#include "support/RecordingHandler.h"
#include "support/SamplePhotoCache.h"
#include "support/TestBundle.h"
#include "support/WhatAUserSees.h"
#include "support/WindowManager.h"

namespace {

// qobject_cast gives null both for a name the window does not know and for an outlet of another
// class, so one expectation covers the two cases. The widget type defaults to QWidget, which is
// enough for geometry, focus and the enabled state; name a class where its own methods are needed.
// The name has to be that of an existing outlet of that class.
template <typename Widget = QWidget> Widget& WizardOutlet(Kalvane_WizardDialogQt& window, const char* name)
{
    auto* widget = qobject_cast<Widget*>(window.Outlet(name));
    EXPECT_NE(widget, nullptr) << "missing outlet " << name;
    return *widget;
}

// The press and release go to the widget's own mouse handling at its centre, unlike a call of
// click(). A disabled button therefore ignores it, as it would ignore the user.
void ClickOutlet(Kalvane_WizardDialogQt& window, const char* name)
{
    QWidget& button = WizardOutlet(window, name);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
}

// Both picture helpers convert to ARGB32 because QImage compares as different when the formats
// differ, even if the same colours would be seen. A picture that cannot be read comes back null,
// which the caller has to check before comparing.
QImage StepPicture(const char* name)
{
    return QImage(KVWorkModesResource(QString("steps/%1.png").arg(name))).convertToFormat(QImage::Format_ARGB32);
}

QImage Shown(const QLabel& view)
{
    return view.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// gtest builds a new fixture object for each test, so home is made before SetUp and lasts for that
// one test. Tests that open a window twice rely on this: what the first window stored is there for
// the second.
class WizardWindowQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first widget is made, so this stays ahead
        // of the rest of the set-up.
        QtTestApp();
        // The filter's texts, as the real filter bundle gives them.
        ASSERT_TRUE(UseTestBundleInEnglish());
    }
    ScopedTestHome home;
};

TEST_F(WizardWindowQt, OpensFromItsInterfaceFileWithEveryOutletAndMenuItemBound)
{
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    // The outlet names come from the window class itself, so an outlet added to its list is
    // checked here without a change. The menu items further down are listed by hand and need one.
    for (const char* outlet : Kalvane_WizardDialogQt::Outlets())
        EXPECT_NE(window->Outlet(outlet), nullptr) << "missing outlet " << outlet;
    // An unknown name gives null and does not fail. The test of the ending actions relies on that
    // to tell an outlet's name from a menu code.
    EXPECT_EQ(window->Outlet("NoSuchOutlet"), nullptr);
    EXPECT_EQ(window->control("NoSuchOutlet"), nullptr);
    ASSERT_NE(window->MenuBar(), nullptr);
    for (const char* item : {"_applyMenuItem", "_batchMenuItem", "_savePresetMenuItem", "_showPresetsFolderMenuItem",
                             "_findPresetsOnlineMenuItem", "_undoMenuItem", "_documentMenuItem"})
        EXPECT_NE(window->MenuBar()->findChild<QAction*>(item), nullptr) << "missing menu item " << item;
    EXPECT_NE(window->Inspector(), nullptr);
    EXPECT_EQ(window->windowTitle(), "Kalvane — Guided");

    // First run: as large as the screen allows, less the step inspector's
    // room on its right.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window has not been shown yet, so this is the geometry Make chose for it. If the screen
    // offers a width of 1920 and the inspector asks for 300 beside the window, the width expected
    // here is 1620 at the full height.
    const QRect first = window->Window()->geometry();
    EXPECT_EQ(first.height(), area.height());
    EXPECT_EQ(first.width(), area.width() - window->Inspector()->RoomBeside());
    EXPECT_EQ(first.topLeft(), area.topLeft());
}

// The inner block destroys the first window before the second is made, so the frame can only come
// back from what was stored. The second window is never shown: its geometry must be right as soon
// as Make returns.
TEST_F(WizardWindowQt, TheFrameTheUserLeftComesBackInTheNextRun)
{
    QRect frame;
    {
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        // doModal does not return until the window closes, so the robot is set up before it and
        // plays the user's part from inside the run. The callback has to close the window, or the
        // run would not end.
        ModalRobot robot("_window", [&](QWidget& shown) {
            shown.setGeometry(120, 90, 900, 640);
            // The frame is read back and not taken from the numbers asked for, since a window may
            // adjust a request, for example to its minimum size.
            frame = shown.geometry();
            shown.close();
        });
        EXPECT_EQ(window->doModal(), 2);
    }
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Window()->geometry(), frame);
}

TEST_F(WizardWindowQt, AFrameSavedOnAScreenThatIsGoneComesBackOnScreen)
{
    QByteArray saved;
    {
        // A frame stored while a second monitor stood far to the right.
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        // The window would cover x from 5000 to 5799 and y from 4000 to 4599, off the primary
        // screen this test expects. Nothing is shown here; the window just serves to produce a
        // geometry in Qt's own format.
        window->Window()->setGeometry(5000, 4000, 800, 600);
        saved = window->Window()->saveGeometry();
    }
    {
        KVPreferences preferences;
        // saveGeometry gives binary data, so it is stored as base64 text under the same key the
        // window reads. Both calls must report 0, as otherwise the second window would open with
        // its first-run frame and the test would prove nothing about a lost screen.
        ASSERT_EQ(preferences.putString(KVPreferences::kWizardWindowFrame, saved.toBase64().toStdString()), 0);
        ASSERT_EQ(preferences.synchronize(), 0);
    }
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    // The size must survive and the position alone is corrected. The last check uses
    // frameGeometry, so a title bar or border may not hang over the edge either.
    EXPECT_EQ(window->Window()->size(), QSize(800, 600));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window->Window()->frameGeometry()));
}

// Counts the cursor timer's ticks.
class WizardTickCounter : public ZarvelMessageHandler {
public:
    long HandleMessage(int message, long, double) override
    {
        // The comparison adds 1 for a timer tick and 0 for any other message. The answer 0 refuses
        // Apply and Go Pro, as the ending actions test shows, but does not hinder a plain close,
        // which is how this run ends.
        ticks += message == kMsgCursorTimer;
        return 0;
    }
    int ticks = 0;
};

// The count is taken in three phases: before the run, when it must stay at 0, during it, and after
// it. In the last phase the window is shown again without a modal run, which separates a timer
// tied to the run from one tied to visibility.
TEST_F(WizardWindowQt, TheCursorTimerTicksOnlyWhileTheWindowRuns)
{
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    WizardTickCounter counter;
    window->setEventHandler(&counter);
    QTest::qWait(600);
    EXPECT_EQ(counter.ticks, 0) << "not shown yet";
    int during = 0;
    ModalRobot robot("_window", [&](QWidget& shown) {
        // A busy machine may start the timer late; two ticks must come.
        (void)QTest::qWaitFor([&] { return counter.ticks >= 2; }, 10000);
        during = counter.ticks;
        shown.close();
    });
    EXPECT_EQ(window->doModal(), 2);
    EXPECT_GE(during, 2);
    // The count is taken after doModal has returned, so ticks that came between the robot's
    // reading and the end of the run do not count against the last phase.
    const int atEnd = counter.ticks;
    window->Window()->show();
    QTest::qWait(600);
    EXPECT_EQ(counter.ticks, atEnd) << "the timer ends with the modal run";
    // The counter is declared after the window and so is destroyed first. The window must let go
    // of it here, or it would hold a dead handler while it is being destroyed itself.
    window->setEventHandler(nullptr);
}

// One run of the window in which the user may hide the step inspector:
// whether the inspector was shown when the window became main.
bool InspectorShownInARun(bool userHidesIt)
{
    auto window = Kalvane_WizardDialogQt::Make();
    EXPECT_NE(window, nullptr);
    // The ASSERT macros return without a value and cannot be used in a function that returns bool,
    // hence the expectation followed by this plain check.
    if (!window)
        return false;
    bool shown = false;
    ModalRobot robot("_window", [&](QWidget& dialog) {
        window->initStepInspector(); // what the controller does when the window becomes main
        shown = window->Inspector()->IsVisible();
        // The order matters. Closing the panel while the dialog is still open counts as the user's
        // wish, whereas a panel still open when the dialog closes must be remembered as open.
        if (userHidesIt)
            window->Inspector()->Panel().close();
        dialog.close();
    });
    EXPECT_EQ(window->doModal(), 2);
    return shown;
}

// The three calls share the stored preferences, so their order is the test. The first run leaves
// the inspector open, the second therefore shows it and then closes it, and the third must not
// show it. The value returned is read before the hiding, which is why the second call still
// expects true.
TEST_F(WizardWindowQt, TheInspectorOpensInEachRunUntilTheUserClosesIt)
{
    EXPECT_TRUE(InspectorShownInARun(false)) << "first run";
    EXPECT_TRUE(InspectorShownInARun(true)) << "still open after a run that ended with it open";
    EXPECT_FALSE(InspectorShownInARun(false)) << "closed by the user in the run before";
}

TEST_F(WizardWindowQt, WithNoRoomBesideTheUsersWindowTheInspectorFirstOpensAtItsTopRight)
{
    {
        // The user's frame of an earlier run fills the screen.
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        // The frame is stored directly and no modal run is needed. It takes the whole available
        // area, so no room is left on the right for the inspector.
        window->Window()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        KVStoreWindowFrame(*window->Window(), KVPreferences::kWizardWindowFrame);
    }
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    QRect panel;
    QRect frame;
    ModalRobot robot("_window", [&](QWidget& dialog) {
        window->initStepInspector();
        panel = window->Inspector()->Panel().frameGeometry();
        frame = dialog.frameGeometry();
        dialog.close();
    });
    window->doModal();
    // Inside the window is the fallback, limited to its upper right quarter. For a frame of 1920
    // by 1080 at the origin the centre is at 959, 539, so the panel must start right of 959 and
    // end above 539.
    EXPECT_TRUE(frame.contains(panel)) << "over the window";
    EXPECT_GT(panel.left(), frame.center().x()) << "on its right";
    EXPECT_LT(panel.bottom(), frame.center().y()) << "at its top";
}

// The first run under a window manager: the window leaves the inspector
// room on the screen, so that it covers neither variation (the two halves
// of the preview). Run on a 1920x1080 screen as well (see CMakeLists.txt).
TEST_F(WizardWindowQt, OnAFirstRunTheInspectorCoversNeitherVariation)
{
    // Declared before the window so that it is destroyed after it, and started before the window
    // is shown so that the window is framed from the start. The test goes on without a manager
    // too; it then skips the wait for the frame.
    WindowManagerScope manager;
    auto window = Kalvane_WizardDialogQt::Make(KV_FILTER_RESOURCES);
    ASSERT_NE(window, nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect panel;
    QRect left;
    QRect right;
    ModalRobot robot("_window", [&](QWidget& shown) {
        window->initStepInspector();
        QWidget& hud = window->Inspector()->Panel();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&hud));
        // frameGeometry includes the manager's decorations and geometry does not, so the two
        // differ once the window has been framed. Without a manager they would stay equal and the
        // wait would run its full three seconds for nothing.
        if (manager.running())
            (void)QTest::qWaitFor([&] { return shown.frameGeometry() != shown.geometry(); }, 3000);
        // The window's first frame is fitted to the screen meanwhile.
        QTest::qWait(2200);
        SaveWindowArtefact(shown.screen()->grabWindow(0).toImage(),
                           QString("screen-%1x%2").arg(area.width()).arg(area.height()));
        panel = hud.frameGeometry();
        QWidget& preview = WizardOutlet(*window, "PreviewView");
        // The panel's frame is in screen coordinates, so the preview is mapped to the screen
        // before it is halved. The right half takes the odd column: a view 901 wide gives 450 on
        // the left and 451 on the right, with no gap between them.
        const QRect view(preview.mapToGlobal(QPoint(0, 0)), preview.size());
        left = QRect(view.left(), view.top(), view.width() / 2, view.height());
        right = QRect(view.left() + view.width() / 2, view.top(), view.width() - view.width() / 2, view.height());
        ExpectInsideAvailableArea(shown, {"_goProButton", "CancelButton", "ApplyButton"});
        shown.close();
    });
    window->doModal();
    // Without this check a callback that never ran would leave the three rectangles empty. An
    // empty default rectangle intersects nothing, so the two expectations that follow would pass
    // without a window having been seen.
    ASSERT_TRUE(robot.acted());
    EXPECT_FALSE(panel.intersects(left)) << "left variation";
    EXPECT_FALSE(panel.intersects(right)) << "right variation";
    EXPECT_TRUE(area.contains(panel));
    // The window still takes most of the screen.
    EXPECT_GE(right.right() - left.left(), area.width() / 2);
}

TEST_F(WizardWindowQt, TheInspectorIsAHudPanelFirstPlacedBesideTheWindowWhenTheScreenHasRoom)
{
    {
        // The user's frame of an earlier run leaves room on the right.
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        // The window ends at x 839, which leaves the rest of the screen's width for the panel.
        // This is the counterpart of the test with a frame that fills the screen, where the panel
        // has to go over the window.
        window->Window()->setGeometry(40, 60, 800, 600);
        KVStoreWindowFrame(*window->Window(), KVPreferences::kWizardWindowFrame);
    }
    auto window = Kalvane_WizardDialogQt::Make(KV_FILTER_RESOURCES);
    ASSERT_NE(window, nullptr);
    auto* hud = dynamic_cast<Kalvane_LmHUDWindow*>(&window->Inspector()->Panel());
    ASSERT_NE(hud, nullptr) << "the inspector is the HUD panel";
    EXPECT_TRUE(hud->windowFlags().testFlag(Qt::FramelessWindowHint)) << "it draws its own frame";
    // A panel that took the focus would draw the keyboard away from the preview, where the tool
    // keys are typed.
    EXPECT_TRUE(hud->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    ASSERT_NE(hud->CloseButton(), nullptr);
    QRect panel;
    QRect frame;
    bool hiddenByItsCloseButton = false;
    ModalRobot robot("_window", [&](QWidget& dialog) {
        window->initStepInspector();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hud));
        // Both frames are read before the close button is clicked, while the panel stands where
        // the run first placed it.
        panel = hud->frameGeometry();
        frame = dialog.frameGeometry();
        SaveWindowArtefact(*hud, "WizardInspectorHud");
        ExpectNoTextKeys(*hud);
        QTest::mouseClick(hud->CloseButton(), Qt::LeftButton);
        // Read before the dialog is closed, because the end of the run could hide the panel too
        // and the close button would then get the credit.
        hiddenByItsCloseButton = !window->Inspector()->IsVisible();
        dialog.close();
    });
    window->doModal();
    EXPECT_FALSE(panel.intersects(frame)) << "it hides no variation";
    EXPECT_GT(panel.left(), frame.right()) << "on the window's right";
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(panel));
    EXPECT_TRUE(hiddenByItsCloseButton);
}

// Two runs in one home: the first checks the fit of a first run and leaves a changed frame, the
// second must open with exactly that frame. Frames are compared with their decorations, so an
// error of one title bar's height between storing and restoring would show.
TEST_F(WizardWindowQt, UnderAWindowManagerTheWholeFrameFitsTheScreenAndTheUsersFrameComesBack)
{
    WindowManagerScope manager;
    if (!manager.running())
        GTEST_SKIP() << "no window manager (openbox) on this display";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect left;
    {
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        ModalRobot robot("_window", [&](QWidget& shown) {
            // The window manager frames it, then the frame is fitted.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return shown.frameGeometry() != shown.geometry() && area.contains(shown.frameGeometry()); },
                3000));
            QTest::qWait(100);
            SaveWindowArtefact(shown.screen()->grabWindow(0).toImage(), "WizardScreen_firstRun");
            ExpectInsideAvailableArea(shown, {"_goProButton", "CancelButton", "ApplyButton"});
            // The user makes it smaller and moves it.
            shown.resize(900, 640);
            shown.move(area.left() + 60, area.top() + 40);
            // Moves and resizes are requests that the window manager carries out later. The pause
            // lets them settle before the frame is read, or the old position could be recorded as
            // the user's.
            QTest::qWait(200);
            left = shown.frameGeometry();
            shown.close();
        });
        EXPECT_EQ(window->doModal(), 2);
        EXPECT_TRUE(robot.acted());
    }
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    QRect shownAgain;
    ModalRobot robot("_window", [&](QWidget& shown) {
        (void)QTest::qWaitFor([&] { return shown.frameGeometry() != shown.geometry(); }, 3000);
        // The frame is read after the manager has decorated the window and had time to place it,
        // since an earlier reading would lack the title bar and differ from the first run's.
        QTest::qWait(200);
        shownAgain = shown.frameGeometry();
        shown.close();
    });
    window->doModal();
    EXPECT_EQ(shownAgain, left);
}

// One state of the wizard and what it must show. Steps count from 0 while the pictures count from
// 1, so step 0 goes with wizardstep1. The picture is compared; the text key just labels a failure,
// and of the text itself the test asks that it is neither empty nor a raw key.
struct WizardStepCase {
    int step;
    bool midStep;
    bool skipEpiblend;
    bool choseAutoColor;
    const char* number;
    const char* text;
};

// The picture's number is the step plus 1, less 4 when the automatic colour was chosen and less 1
// when the epiblend step is skipped. Step 9 with both gives 10 - 4 - 1 = 5, with the skip alone 9,
// and with neither 10. At step 7 midStep separates the two texts 8_0 and 8_1.
TEST_F(WizardWindowQt, EachStepShowsItsTextAndItsRenumberedImage)
{
    // The texts are the filter's (KVWizardTexts_test); here the images.
    const WizardStepCase cases[] = {
        {0, false, false, false, "wizardstep1", "STR_WIZARD_INFO_STEP_1"},
        {1, false, false, false, "wizardstep2", "STR_WIZARD_INFO_STEP_2"},
        {2, false, false, false, "wizardstep3", "STR_WIZARD_INFO_STEP_3"},
        {3, false, false, false, "wizardstep4", "STR_WIZARD_INFO_STEP_4"},
        {4, false, false, false, "wizardstep5", "STR_WIZARD_INFO_STEP_5"},
        {5, false, false, false, "wizardstep6", "STR_WIZARD_INFO_STEP_6"},
        {6, false, false, false, "wizardstep7", "STR_WIZARD_INFO_STEP_7"},
        {7, true, false, false, "wizardstep8", "STR_WIZARD_INFO_STEP_8_0"},
        {7, false, false, true, "wizardstep4", "STR_WIZARD_INFO_STEP_8_1"},
        {8, false, false, false, "wizardstep9", "STR_WIZARD_INFO_STEP_9"},
        {8, false, true, true, "wizardstep4", "STR_WIZARD_INFO_STEP_9"},
        {8, false, false, true, "wizardstep5", "STR_WIZARD_INFO_STEP_9"},
        {9, false, true, true, "wizardstep5", "STR_WIZARD_INFO_SUMMARY"},
        {9, false, true, false, "wizardstep9", "STR_WIZARD_INFO_SUMMARY"},
        {9, false, false, false, "wizardstep10", "STR_WIZARD_INFO_SUMMARY"},
    };
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    for (const WizardStepCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.number);
        window->SetupStepInfo(c.step, c.midStep, c.skipEpiblend, c.choseAutoColor);
        ExpectNoTextKeys(*window->Window());
        EXPECT_FALSE(WizardOutlet<QLineEdit>(*window, "mStepInfoLabel").text().isEmpty());
        const QImage expected = StepPicture(c.number);
        // A picture that is missing from the resources would be null, and two null images compare
        // equal, so the comparison below needs this check first.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(Shown(WizardOutlet<QLabel>(*window, "CurrentStepImageView")), expected);
        // The number is shown once: on the current-step button.
        int showing = 0;
        // The window is not shown in this test, so isVisible would be false for all its children.
        // isVisibleTo tells whether a child would be seen if the window were shown.
        for (const QLabel* label : window->Window()->findChildren<QLabel*>())
            showing += label->isVisibleTo(window->Window()) && !label->pixmap().isNull() && Shown(*label) == expected;
        for (const QAbstractButton* button : window->Window()->findChildren<QAbstractButton*>())
            showing +=
                button->isVisibleTo(window->Window()) && !button->icon().isNull() &&
                button->icon().pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) == expected;
        // The image view holds the same picture, as checked above, yet must not add to the count.
        // It therefore has to be hidden in the layout, and the one place left is the button.
        EXPECT_EQ(showing, 1);
        EXPECT_EQ(WizardOutlet<QAbstractButton>(*window, "CurrentStepButton")
                      .icon()
                      .pixmap(expected.size())
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32),
                  expected);
    }
    // A step outside the ten leaves what was shown.
    const QImage before = Shown(WizardOutlet<QLabel>(*window, "CurrentStepImageView"));
    // Valid steps run from 0 to 9, so 10 is the first one past the end.
    window->SetupStepInfo(10, false, false, false);
    EXPECT_EQ(Shown(WizardOutlet<QLabel>(*window, "CurrentStepImageView")), before);
}

// What a click on one outlet must post, as pairs of a message and its parameter, in order.
struct WizardPostCase {
    const char* outlet;
    std::vector<std::pair<int, long>> posted;
    const char* checkedTool; // the only tool cell on afterwards; none for nullptr
};

TEST_F(WizardWindowQt, EachControlPostsItsMessageAndTheToolsAreExclusive)
{
    const WizardPostCase cases[] = {
        {"ZoomModeButton", {{kMsgZoomTool, 0}}, "ZoomModeButton"},
        {"PanModeButton", {{kMsgPanTool, 0}}, "PanModeButton"},
        {"SelectModeButton", {{kMsgSelectTool, 0}}, "SelectModeButton"},
        {"DropperModeButton", {{kMsgDropperTool, 0}}, "DropperModeButton"},
        {"PrevStepButton", {{kMsgPreviousStep, 0}}, nullptr},
        {"CurrentStepButton", {{kMsgCurrentStep, 0}}, nullptr},
        {"NextStepButton", {{kMsgNextStep, 0}}, nullptr},
        {"MoreInfoButton", {{kMsgMoreInfo, 0}}, nullptr},
        {"mLogoButton", {{kMsgLogoButton, 0}}, nullptr},
    };
    auto window = Kalvane_WizardDialogQt::Make();
    ASSERT_NE(window, nullptr);
    window->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    ExpectNoTextKeys(*window->Window());
    ExpectInsideAvailableArea(*window->Window(), {"_goProButton", "CancelButton", "ApplyButton"});
    for (const WizardPostCase& c : cases) {
        SCOPED_TRACE(c.outlet);
        // A new handler for each outlet starts with an empty list, so the comparison is exact: a
        // control that posted a second message would fail as well as one that posted none.
        RecordingHandler handler;
        window->setEventHandler(&handler);
        ClickOutlet(*window, c.outlet);
        EXPECT_EQ(handler.posted, c.posted);
        if (c.checkedTool == nullptr)
            continue;
        // All four cells are read after each click, so the tool chosen in the case before must
        // have gone off as the new one came on.
        for (const char* tool : {"ZoomModeButton", "PanModeButton", "SelectModeButton", "DropperModeButton"}) {
            const bool on = WizardOutlet<QAbstractButton>(*window, tool).isChecked();
            EXPECT_EQ(on, std::string(tool) == c.checkedTool) << tool;
        }
    }
    // The step slider posts its value; a double click on the hand or the
    // zoom cell posts its own message, on the select cell nothing.
    RecordingHandler handler;
    window->setEventHandler(&handler);
    auto& slider = WizardOutlet<QSlider>(*window, "StepSlider");
    // The range comes first because a slider clamps its value to it. The expected list holds a
    // single slider message with 7, so setting the range must not post one of its own.
    slider.setRange(0, 10);
    slider.setValue(7);
    for (const char* tool : {"PanModeButton", "ZoomModeButton", "SelectModeButton"}) {
        // The first click of a double click chooses the tool.
        QWidget& cell = WizardOutlet(*window, tool);
        QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.rect().center());
        QTest::mouseDClick(&cell, Qt::LeftButton, {}, cell.rect().center());
    }
    // One list for the whole sequence also checks the order. The pan and zoom cells give two
    // entries each, the click and then the double click, while the select cell gives its click
    // alone.
    const std::vector<std::pair<int, long>> expected{{kMsgStepSliderChanged, 7},   {kMsgPanTool, 0},
                                                     {kMsgPanToolDoubleClick, 0},  {kMsgZoomTool, 0},
                                                     {kMsgZoomToolDoubleClick, 0}, {kMsgSelectTool, 0}};
    EXPECT_EQ(handler.posted, expected);
    window->setEventHandler(nullptr);
}

// One way to end the run. The answer is what the handler returns to the window's messages, and the
// result is what doModal gives back: 1 for Apply, 2 for Cancel or a close, 3 for Go Pro.
struct WizardEndingCase {
    const char* action; // an outlet, "close" (the window manager) or a menu code
    long answer;
    int result;
    std::vector<int> posted;
};

// A refused Apply still posts its messages but leaves the window open, so the run ends through the
// robot's own close and gives 2 instead of 1. An accepted one closes at once with its own result.
TEST_F(WizardWindowQt, EndingActionsCloseWithTheirResultsOnlyWhenTheControllerAgrees)
{
    const WizardEndingCase cases[] = {
        {"ApplyButton", 1, 1, {kMsgRefreshTitle, kMsgOK}},
        {"_goProButton", 1, 3, {kMsgRefreshTitle, kMsgGoPro}},
        {"CancelButton", 1, 2, {kMsgRefreshTitle}},
        {"close", 1, 2, {kMsgRefreshTitle}}, // a close by the window manager is Cancel
        {"ok  ", 1, 1, {kMsgRefreshTitle, kMsgOK}},
        {"clos", 1, 2, {kMsgRefreshTitle}},
        // Refused: the window stays open until it is closed.
        {"ApplyButton", 0, 2, {kMsgRefreshTitle, kMsgOK}},
        {"_goProButton", 0, 2, {kMsgRefreshTitle, kMsgGoPro}},
    };
    for (const WizardEndingCase& ending : cases) {
        SCOPED_TRACE(std::string(ending.action) + " answered " + std::to_string(ending.answer));
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        RecordingHandler handler;
        handler.answer = ending.answer;
        window->setEventHandler(&handler);
        // Held as a string so that the comparison below is by content and not by pointer. The
        // kinds are tried in order: the word close, then an outlet's name, and what is left is a
        // menu code. The codes are four characters long, which is why ok carries two spaces.
        const std::string action = ending.action;
        bool stillOpen = false;
        ModalRobot robot("_window", [&](QWidget& shown) {
            // Only the window's own actions count from here on (becoming
            // main depends on the window manager).
            std::erase_if(handler.posted, [](const auto& posted) { return posted.first == kMsgWindowBecameMain; });
            if (action == "close")
                shown.close();
            else if (window->Outlet(action) != nullptr)
                ClickOutlet(*window, ending.action);
            else
                EXPECT_TRUE(window->handleMenuCommand(action));
            // Read right after the action, before the robot steps in. An open window must then be
            // closed here, or doModal would not return in the refused cases.
            stillOpen = shown.isVisible();
            if (stillOpen)
                shown.close();
            // The window may become main again while the action runs, so the list is cleared of
            // that message a second time before it is compared.
            std::erase_if(handler.posted, [](const auto& posted) { return posted.first == kMsgWindowBecameMain; });
        });
        EXPECT_EQ(window->doModal(), ending.result);
        EXPECT_TRUE(robot.acted());
        EXPECT_EQ(stillOpen, ending.answer == 0);
        EXPECT_EQ(handler.Messages(), ending.posted);
        window->setEventHandler(nullptr);
    }
}

// The state of the Apply button and of undo, the menu code sent in that state, and whether the
// window may act on it. A command that may not act must post nothing.
struct WizardMenuCase {
    const char* code;
    bool applyEnabled;
    bool undoEnabled;
    bool acts;
    std::vector<int> posted;
};

// The first three cases show that a menu command obeys the state of its item: Apply's command is
// refused while the Apply button is disabled, and undo follows enableUndo. The last three are
// refused with everything enabled, so it is the code itself that this window does not take.
TEST_F(WizardWindowQt, MenuCommandsActOnlyWhileTheirItemMay)
{
    const WizardMenuCase cases[] = {
        {"ok  ", false, false, false, {}},
        {"undo", true, false, false, {}},
        {"undo", true, true, true, {kMsgUndoRedo}},
        {"Pro ", true, false, true, {kMsgProMenuItem}},
        {"Wizd", true, false, true, {kMsgWizardMode}},
        {"DsIn", true, false, true, {kMsgDescriptionInspector}},
        {"Zin ", true, false, true, {kMsgZoomIn}},
        {"SMBk", true, false, true, {kMsgScreenModeBlack}},
        {"Tone", true, true, false, {}}, // the full-control window's panes
        {"Pnel", true, true, false, {}},
        {"none", true, true, false, {}},
    };
    for (const WizardMenuCase& c : cases) {
        SCOPED_TRACE(c.code);
        auto window = Kalvane_WizardDialogQt::Make();
        ASSERT_NE(window, nullptr);
        RecordingHandler handler;
        window->setEventHandler(&handler);
        WizardOutlet(*window, "ApplyButton").setEnabled(c.applyEnabled);
        window->enableUndo(c.undoEnabled);
        // The 4 is just a recognisable item index. The window must keep it when the command acts;
        // after a refused command the index reads -1, so no stale choice is left for a handler to
        // pick up.
        EXPECT_EQ(window->handleMenuCommand(c.code, 4), c.acts);
        EXPECT_EQ(window->MenuItemIndex(), c.acts ? 4 : -1);
        EXPECT_EQ(handler.Messages(), c.posted);
        window->setEventHandler(nullptr);
    }
}

// The real controller in the real window on a real photo.
class WizardWindowRun : public WizardWindowQt {
protected:
    void SetUp() override
    {
        WizardWindowQt::SetUp();
        SamplePhotoCache sample;
        LoadSamplePhotoCache(KV_SAMPLES_DIR "/chelsea.png", sample);
        ASSERT_TRUE(sample.cache);
        // A reference into the sample's photo. Moving the cache out on the next line leaves the
        // photo in place, so the layout stays valid to the end of SetUp.
        const ImageLayout& layout = sample.photo.Layout();
        image = std::move(sample.cache);
        KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
        model.SetCompressor(KVDravikCompressor(KV_REAL_DRAVIK));
        // The model is given a plain pointer while the image member keeps the ownership. That
        // member is declared before the model, so it outlives it.
        model.SetOriginalImage(image.get());
        ASSERT_EQ(model.Init(layout.width, layout.height, 1 << 3), 0);
        model.SetSkinLibraryLocation(KV_FILTER_RESOURCES);
        ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);

        KVModeDialogHost host;
        // Nothing is written to a photo here. The host counts the calls and reports 0 for success,
        // and the tests read the count to tell an applied run from a cancelled one.
        host.writeImage = [this](const ZarvelPSImageCache&) {
            ++writes;
            return 0;
        };
        host.isSilent = [] { return false; };
        // The factory notes the address of the window it makes and hands the ownership on to the
        // controller. The fixture can then drive the window directly, for as long as the
        // controller lives.
        controller = std::make_unique<KVWizardDialogController>(
            [this]() -> std::unique_ptr<Kalvane_WizardDialog> {
                auto made = Kalvane_WizardDialogQt::Make();
                window = made.get();
                return made;
            },
            host);
        controller->SetModel(&model);
        ASSERT_EQ(controller->Init(), 0);
        // The window pointer is set from within the factory, so this shows that the controller has
        // made its window by the end of Init, before any run.
        ASSERT_NE(window, nullptr);
    }
    // The controller goes first, while the model, the image and the dialog presenter it was set up
    // with still exist. The window pointer must not be used after this.
    void TearDown() override { controller.reset(); }

    // A click on a variation of the preview; the pick blinks from the
    // window's timer, so the click returns at once.
    void ClickVariation(bool left)
    {
        // The click lands in the middle of one half: in a preview 800 wide, at x 200 for the left
        // variation and at 600 for the right one.
        QWidget& preview = WizardOutlet(*window, "PreviewView");
        QTest::mouseClick(&preview, Qt::LeftButton, {},
                          QPoint(preview.width() * (left ? 1 : 3) / 4, preview.height() / 2));
    }
    // A click on the left variation, and the blink and the step it leads
    // to waited for.
    void ChooseLeft()
    {
        // The step is compared with its old value, so this works from any step. After five seconds
        // without a change it returns all the same, so a caller that needs the step to have moved
        // must check that itself.
        const int before = model.currentStep;
        ClickVariation(true);
        (void)QTest::qWaitFor([&] { return model.currentStep != before; }, 5000);
        QTest::qWait(150);
    }
    // A key typed into the preview.
    void Type(QWidget& preview, int key, const QString& text)
    {
        // The events are sent straight to the preview and handled before sendEvent returns. This
        // also allows key codes that no layout on the machine running the tests would have to
        // offer.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&preview, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&preview, &release);
    }

    // The presenter is declared before the scope that refers to it, so it is built first and
    // destroyed last.
    ZarvelScriptedDialogPresenter presenter;
    ZarvelDialogPresenterScope presenterScope{presenter};
    ZarvelCacheRef image;
    KVWizardDialogModel model;
    std::unique_ptr<KVWizardDialogController> controller;
    Kalvane_WizardDialogQt* window = nullptr;
    int writes = 0;
};

// The Help menu's item for more presets opens the product's presets page
// in the user's browser; the window stays.
TEST_F(WizardWindowRun, FindMorePresetsOnlineOpensTheProductsPresetsPage)
{
    // Set up before the menu item is triggered, so that the request to open a page is recorded and
    // no browser starts.
    FakeOpener opener(home.path());
    auto* item = window->MenuBar()->findChild<QAction*>("_findMoreOnlineMenuItem");
    ASSERT_NE(item, nullptr);
    QMenu* help = nullptr;
    // The menu is found through the item it contains and not by its title, so the title can be
    // checked as a result of its own.
    for (QMenu* menu : window->MenuBar()->findChildren<QMenu*>())
        if (menu->actions().contains(item))
            help = menu;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), "Help");
    EXPECT_EQ(item->text(), "Find More Presets Online…");
    ModalRobot robot("_window", [&](QWidget& shown) {
        // popup returns at once, unlike exec, so the robot can take the picture and go on. The
        // menu is hidden again before the item is triggered.
        help->popup(shown.mapToGlobal(QPoint(40, 40)));
        QTest::qWait(100);
        SaveWindowArtefact(*help, "helpMenu");
        help->hide();
        item->trigger();
        QTest::qWait(300);
        EXPECT_TRUE(shown.isVisible());
        WizardOutlet<QAbstractButton>(*window, "CancelButton").click();
    });
    controller->Run();
    // The expected address is read from the filter's strings under its key, so the test follows a
    // change of the page. It must not be empty, and the comparison with a list of one also rules
    // out a page opened twice.
    const std::string page =
        ZarvelStringsTable::Load(KV_FILTER_STRINGS, true).Find("(STR_URL_FIND_MORE)").value_or(std::string());
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{page});
}

TEST_F(WizardWindowRun, StepsFollowTheChosenVariationsAndApplyWritesTheResult)
{
    std::vector<int> steps;
    bool inspectorShown = false;
    std::vector<std::pair<std::string, int>> toolsAfterKeys;
    ModalRobot robot("_window", [&](QWidget& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(300);
        KVQtStepInfoPanel& inspector = *window->Inspector();
        // No call of initStepInspector is made here, unlike in the tests of the bare window: the
        // controller itself has to open the inspector.
        inspectorShown = inspector.IsVisible();
        steps.push_back(model.currentStep);
        SaveWindowArtefact(shown, "WizardWindow_step1");
        ExpectNoTextKeys(shown);
        ExpectInsideAvailableArea(shown, {"_goProButton", "CancelButton", "ApplyButton"});
        if (inspectorShown) {
            SaveWindowArtefact(inspector.Panel(), "WizardInspector_step1");
            ExpectNoTextKeys(inspector.Panel());
        }

        // Keys go by their whole code: a character whose low byte is 'h',
        // 'v' or 'z' switches nothing.
        QWidget& preview = WizardOutlet(*window, "PreviewView");
        preview.setFocus();
        // The low byte of 0x0168 is 0x68, the letter h; 0x0176 ends in 0x76, v, and 0x017A in
        // 0x7A, z. A lookup that kept one byte would switch tools on them. The third one is typed
        // again after h, when the pan tool is on, so that a false switch away from pan would show
        // as well.
        const struct {
            const char* name;
            int key;
            QString text;
        } keys[] = {{"U+0168", 0x0168, QString(QChar(0x0168))},         {"U+0176", 0x0176, QString(QChar(0x0176))},
                    {"U+017A", 0x017A, QString(QChar(0x017A))},         {"h", Qt::Key_H, "h"},
                    {"U+017A after h", 0x017A, QString(QChar(0x017A))}, {"v", Qt::Key_V, "v"}};
        for (const auto& key : keys) {
            Type(preview, key.key, key.text);
            toolsAfterKeys.push_back({key.name, model.m_tool});
        }

        // Through the colour-cast steps to the seventh step shown.
        while (model.currentStep < 6) {
            // If a pick leads nowhere the loop ends instead of waiting for ever, and the repeated
            // step in the list then makes the comparison after the run fail.
            const int before = model.currentStep;
            ChooseLeft();
            steps.push_back(model.currentStep);
            if (model.currentStep == before)
                break;
        }
        SaveWindowArtefact(shown, "WizardWindow_step7");
        ExpectNoTextKeys(shown);
        // The button is pressed just when the inspector is hidden, so the pictures that follow
        // have a panel to show.
        if (!inspector.IsVisible())
            ClickOutlet(*window, "MoreInfoButton");
        SaveWindowArtefact(inspector.Panel(), "WizardInspector_step7");
        ExpectNoTextKeys(inspector.Panel());
        // The screen as the user sees it: the inspector over the window.
        QTest::qWait(200);
        SaveWindowArtefact(shown.screen()->grabWindow(0).toImage(), "WizardScreen_step7");
        // Back to a step that may apply, then apply.
        while (!WizardOutlet(*window, "ApplyButton").isEnabled() && model.currentStep > 0) {
            // Apply is not enabled at all steps. Going back one step at a time reaches one that
            // allows it, and the loop also ends at step 0, where there is nothing to go back to.
            ClickOutlet(*window, "PrevStepButton");
            QTest::qWait(50);
        }
        ClickOutlet(*window, "ApplyButton");
    });
    EXPECT_EQ(controller->Run(), 1);
    EXPECT_TRUE(robot.acted());
    EXPECT_TRUE(inspectorShown) << "the inspector opens on the first run";
    EXPECT_EQ(writes, 1);
    // Six picks of the left variation lead from step 0 to step 6, one step for each pick and none
    // skipped.
    const std::vector<int> expectedSteps{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(steps, expectedSteps);
    const std::vector<std::pair<std::string, int>> expectedTools{
        {"U+0168", KVWizardDialogController::kToolSelect},      {"U+0176", KVWizardDialogController::kToolSelect},
        {"U+017A", KVWizardDialogController::kToolSelect},      {"h", KVWizardDialogController::kToolPan},
        {"U+017A after h", KVWizardDialogController::kToolPan}, {"v", KVWizardDialogController::kToolSelect}};
    EXPECT_EQ(toolsAfterKeys, expectedTools);
}

// The preview's pixels on the screen, as the X server holds them.
QImage OnScreen(QWidget& preview)
{
    // The picture is taken from the screen and not rendered from the widget, since rendering would
    // draw a new frame and lose the one the user sees. The format without alpha makes the pixel
    // comparison depend on the colours alone.
    const QPoint origin = preview.mapToGlobal(QPoint(0, 0));
    return preview.screen()
        ->grabWindow(0, origin.x(), origin.y(), preview.width(), preview.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels of the half that turned to the grey (153) of the blink's last phase.
int TurnedGrey(const QImage& before, const QImage& after, bool leftHalf)
{
    int count = 0;
    // Both halves are width / 2 columns wide. With an odd width the last column on the right is
    // left out: of 901 columns, 0 to 449 are the left half and 450 to 899 the right one.
    const int from = leftHalf ? 0 : after.width() / 2;
    for (int y = 0; y < after.height(); ++y)
        for (int x = from; x < from + after.width() / 2; ++x) {
            const QRgb was = before.pixel(x, y);
            const QRgb now = after.pixel(x, y);
            // A pixel counts when it has changed and is now within 2 of 153 in each channel, that
            // is from 151 to 155. Asking for a change keeps grey parts of the photo itself out of
            // the count.
            count += now != was && std::abs(qRed(now) - 153) <= 2 && std::abs(qGreen(now) - 153) <= 2 &&
                     std::abs(qBlue(now) - 153) <= 2;
        }
    return count;
}

TEST_F(WizardWindowRun, ThePickBlinksOnTheScreenAroundTheChosenSideThenGoes)
{
    int greyLeft = -1, greyRight = -1, greyAfter = -1;
    ModalRobot robot("_window", [&](QWidget& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(400);
        QWidget& preview = WizardOutlet(*window, "PreviewView");
        // The picture from before the blink is the base for all three counts, so they measure what
        // the highlight added and not what the photo holds.
        const QImage before = OnScreen(preview);
        // This direct call plays the whole blink before it returns, without going back to the
        // event loop. That is why the next grab can still catch the last phase, and why the wait
        // after it is needed for the redraw to be served.
        controller->PreviewView().HighlightPreview(true);
        // The blink has ended on its grey phase; the redraw it asked for
        // has not been served yet.
        const QImage blinked = OnScreen(preview);
        SaveWindowArtefact(blinked, "WizardPickBlink");
        greyLeft = TurnedGrey(before, blinked, true);
        greyRight = TurnedGrey(before, blinked, false);
        QTest::qWait(300);
        greyAfter = TurnedGrey(before, OnScreen(preview), true);
        shown.close();
    });
    EXPECT_EQ(controller->Run(), 2);
    EXPECT_GT(greyLeft, 200) << "an outline round the left variation";
    EXPECT_EQ(greyRight, 0) << "nothing round the right one";
    EXPECT_EQ(greyAfter, 0) << "the outline goes with the next frame";
}

// Whether two caches hold the same pixels (both null counts as the same).
bool SamePixels(const ZarvelPSImageCache* a, const ZarvelPSImageCache* b)
{
    // With one of the two null this gives false, and with both null true, so the lines below can
    // read from both.
    if (a == nullptr || b == nullptr)
        return a == b;
    // The shapes must agree before any pixel is read, because one row length is then used for both
    // caches.
    if (a->m_width != b->m_width || a->m_height != b->m_height || a->m_channels != b->m_channels ||
        a->m_extraChannels != b->m_extraChannels || a->m_bytesPerChannel != b->m_bytesPerChannel)
        return false;
    // The bytes of one row that hold pixels: 451 wide with 3 channels, 1 extra channel and 1 byte
    // each gives 1804. Rows are fetched one by one through GetData, so bytes between the rows, if
    // there are any, do not affect the result.
    const size_t rowBytes = static_cast<size_t>(a->m_width) * static_cast<size_t>(a->m_channels + a->m_extraChannels) *
                            static_cast<size_t>(a->m_bytesPerChannel);
    for (int y = 0; y < a->m_height; ++y)
        if (std::memcmp(a->GetData(y), b->GetData(y), rowBytes) != 0)
            return false;
    return true;
}

// Tests of a pick made with the mouse while its blink runs. They compare the model the window
// drove with a second one given the same choices directly, so a difference has to come from the
// way the window and its controller deliver the pick.
class WizardWindowPick : public WizardWindowRun {
protected:
    // The model as a pick taken at once leaves it: the same photo, the
    // first step as Run prepares it, then the choices.
    void ExpectAsTakenAtOnce(const std::vector<bool>& choicesLeft)
    {
        // This repeats the calls of the fixture's SetUp in the same order and with the same
        // values. A change to one has to be made to the other, or the comparison fails for reasons
        // that have nothing to do with picks.
        KVWizardDialogModel twin;
        twin.SetCompressor(KVDravikCompressor(KV_REAL_DRAVIK));
        twin.SetOriginalImage(image.get());
        ASSERT_EQ(twin.Init(image->m_width, image->m_height, 1 << 3), 0);
        twin.SetSkinLibraryLocation(KV_FILTER_RESOURCES);
        ASSERT_EQ(twin.SetSurroundingLayers(nullptr, nullptr), 0);
        twin.FirstStep(1);
        // True stands for the left variation, as in ClickVariation, and the choices are taken in
        // the order of the list. A pick that was undone with Back is left out of it.
        for (const bool left : choicesLeft)
            twin.NextStep(left, twin.GetNextStepKeyDefault());
        EXPECT_EQ(model.currentStep, twin.currentStep);
        EXPECT_EQ(model.choiceBits, twin.choiceBits);
        EXPECT_TRUE(model.leftData == twin.leftData);
        EXPECT_TRUE(model.rightData == twin.rightData);
        EXPECT_TRUE(SamePixels(model.leftImage(), twin.leftImage())) << "the left variation's image";
        EXPECT_TRUE(SamePixels(model.rightImage(), twin.rightImage())) << "the right variation's image";
    }
    // Counts the preview's frames from now on.
    void CountFrames()
    {
        auto& preview = static_cast<QOpenGLWidget&>(WizardOutlet(*window, "PreviewView"));
        // frameSwapped comes after a frame has been put on the screen, so the count is of frames
        // shown and not of redraws asked for. The connection ends with the preview.
        QObject::connect(&preview, &QOpenGLWidget::frameSwapped, [this] { ++frames; });
    }

    int frames = 0;
};

TEST_F(WizardWindowPick, ThePickBlinksWhileTheWindowGoesOnThenLandsOnTheStepItsChoiceGives)
{
    int stepDuringBlink = -1, framesDuringBlink = 0, undoStates = 0;
    bool timerRanDuringBlink = false;
    ModalRobot robot("_window", [&](QWidget& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(300);
        CountFrames();
        // The right variation: the compressed blend and its automatic
        // colour are made beside the blink.
        ClickVariation(false);
        // The timer can fire only if the event loop is running, and the flag needs the step to be
        // still 0 at that time. A blink that blocked the window would hold the timer back until
        // the step had been taken, and the flag would stay false.
        QTimer::singleShot(50, [&] { timerRanDuringBlink = model.currentStep == 0; });
        QTest::qWait(300);
        // Read 300 milliseconds after the click, which must still be within the blink: the step is
        // expected to change when the blink ends and not when the click comes.
        stepDuringBlink = model.currentStep;
        framesDuringBlink = frames;
        SaveWindowArtefact(shown, "WizardPick_duringBlink");
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.currentStep != 0; }, 5000));
        QTest::qWait(200);
        SaveWindowArtefact(shown, "WizardPick_nextStep");
        ExpectNoTextKeys(shown);
        // Read before Cancel, while the run is still on.
        undoStates = static_cast<int>(model.undoCount());
        ClickOutlet(*window, "CancelButton");
    });
    EXPECT_EQ(controller->Run(), 2);
    EXPECT_EQ(stepDuringBlink, 0) << "the step is taken when the blink ends";
    EXPECT_TRUE(timerRanDuringBlink) << "the window answers while its pick blinks";
    EXPECT_GE(framesDuringBlink, 2) << "the blink's phases are frames of their own";
    EXPECT_EQ(undoStates, 2) << "the start and the pick";
    // The list holds the one pick made, the right variation. Cancel must leave the model as that
    // pick made it, so the comparison can be made after the run.
    ExpectAsTakenAtOnce({false});
    EXPECT_EQ(writes, 0);
}

TEST_F(WizardWindowPick, WhatTheUserDoesDuringTheBlinkWaitsForItAndIsPlayedInOrder)
{
    std::vector<int> steps;
    ModalRobot robot("_window", [&](QWidget& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(300);
        // Right, then left while the right one blinks: two steps on.
        ClickVariation(false);
        QTest::qWait(150);
        // Still 0 here, as the first pick is blinking. The second click comes during that blink
        // and must be kept, so the step goes on to 2 with no further click.
        steps.push_back(model.currentStep);
        ClickVariation(true);
        (void)QTest::qWaitFor([&] { return model.currentStep == 2; }, 5000);
        steps.push_back(model.currentStep);
        QTest::qWait(300);
        // The second reading of 2, after a pause, shows that neither click was played twice.
        steps.push_back(model.currentStep);
        // A pick, then Back while it blinks: on, then back again.
        ClickVariation(true);
        QTest::qWait(150);
        // Pressed while the third pick blinks at step 2. The pick must finish first and lead to
        // step 3, and Back then returns to step 2.
        ClickOutlet(*window, "PrevStepButton");
        steps.push_back(model.currentStep);
        (void)QTest::qWaitFor([&] { return model.furthestStep == 3; }, 5000);
        QTest::qWait(100);
        // The wait above watches furthestStep because Back may follow the pick so closely that a
        // current step of 3 is never seen. The furthest step keeps the 3 after Back has been
        // played.
        steps.push_back(model.currentStep);
        SaveWindowArtefact(shown, "WizardPick_playedInOrder");
        ClickOutlet(*window, "CancelButton");
    });
    EXPECT_EQ(controller->Run(), 2);
    const std::vector<int> expected{0, 2, 2, 2, 2};
    EXPECT_EQ(steps, expected) << "the waiting pick is played on the next step, Back after the pick";
    EXPECT_EQ(model.furthestStep, 3) << "the pick reached the third step before Back";
    // The third pick was taken back, so the model must match one that made just the first two
    // choices, right and then left.
    ExpectAsTakenAtOnce({false, true});
}

// Apply is enabled at the automatic-colour step; pressed while a pick there
// blinks, it is not answered: the photo would be written without the
// variation just picked.
TEST_F(WizardWindowPick, ApplyDuringTheBlinkAtTheAutomaticColourStepIsNotAnswered)
{
    int writesAfterApply = -1, stepAfterBlink = -1;
    bool shownAfterApply = false;
    ModalRobot robot("_window", [&](QWidget& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(300);
        ChooseLeft();
        // One pick of the left variation from the start leads to the automatic-colour step. The
        // test stops here if that changes, since the rest depends on Apply being enabled at this
        // step.
        ASSERT_EQ(model.currentStep, kWizardStepAutoColor);
        ASSERT_TRUE(WizardOutlet(*window, "ApplyButton").isEnabled());
        ClickVariation(false);
        QTest::qWait(100);
        ClickOutlet(*window, "ApplyButton");
        QTest::qWait(50);
        // Read while the pick should still be blinking, so that a write made at once is caught
        // here. The last expectation of the test catches one that was merely put off until the
        // blink ended.
        writesAfterApply = writes;
        shownAfterApply = shown.isVisible();
        (void)QTest::qWaitFor([&] { return model.currentStep != kWizardStepAutoColor; }, 5000);
        QTest::qWait(200);
        stepAfterBlink = model.currentStep;
        // The window has to be open at both readings: right after Apply and again after the pick
        // has been taken.
        shownAfterApply = shownAfterApply && shown.isVisible();
        ClickOutlet(*window, "CancelButton");
    });
    EXPECT_EQ(controller->Run(), 2);
    EXPECT_EQ(writesAfterApply, 0) << "Apply during the blink writes nothing";
    EXPECT_TRUE(shownAfterApply) << "the window stays";
    EXPECT_EQ(stepAfterBlink, kWizardStepBrightness) << "the pick is taken when the blink ends";
    EXPECT_EQ(writes, 0);
}

TEST_F(WizardWindowPick, CancelDuringTheBlinkEndsTheRunWithNothingWrittenOrTaken)
{
    int stepAtCancel = -1;
    ModalRobot robot("_window", [&](QWidget& shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(300);
        ClickVariation(false);
        QTest::qWait(100);
        // Shows that the pick was still waiting when Cancel was pressed. Had the step changed
        // already, the test would say nothing about a cancel during the blink.
        stepAtCancel = model.currentStep;
        ClickOutlet(*window, "CancelButton");
    });
    EXPECT_EQ(controller->Run(), 2);
    // The window's timers went with it: nothing comes after the run.
    QTest::qWait(900);
    EXPECT_EQ(stepAtCancel, 0);
    EXPECT_EQ(writes, 0) << "the photo is not written";
    EXPECT_EQ(model.currentStep, 0) << "the pick is not taken";
    // One undo state is the start alone. A pick that had been taken would make it two, as in the
    // test where the blink runs to its end.
    EXPECT_EQ(model.undoCount(), 1u);
}

} // namespace
