/*
 * Exercises the dialogs of the launch: the progress window, the error alerts, the acknowledge
 * dialog and the loading and placing of windows. The progress window is driven through static
 * calls and again through the services that KVInstallLaunchDialogs fills in. Alerts go to the
 * installed ZarvelDialogPresenter, so one test swaps in a recorder while another lets the real
 * dialog open and answers it from a timer. Window, presenter and strings anchor are shared by the
 * whole process, so tests that set them put them back.
 */
#include "KVLaunchDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "KVAcknowledgeDialog.h"
#include "KVErrorDialog.h"
#include "KVFilterServices.h"
#include "KVInterfaceFile.h"
#include "KVLaunchProgressWindow.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZarvelErrorDialogController.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelQtErrorDialog.h"
#include "support/TestBundle.h"

namespace {

std::string EventLog() { return ReadFileText(ZarvelErrors::LogPath()); }

// The progress window belongs to the process and not to a test, so TearDown hides it even when a
// test stopped early. The home member exists before SetUp runs, so the log is cleared after the
// home is in place.
class LaunchProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        ZarvelErrors::ClearErrorLog();
    }
    void TearDown() override { (void)KVLaunchProgressWindow::Hide(); }
    ScopedTestHome home;
};

// A second Show must reuse the window and keep its text. MoveBack only gives up the raised state:
// the window stays visible until Hide, after which Window() is null.
TEST_F(LaunchProgress, ShowMessageShowAgainKeepsOneRaisedWindowWithTheText)
{
    ASSERT_EQ(KVLaunchProgressWindow::Show(), 0);
    QWidget* window = KVLaunchProgressWindow::Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(KVLaunchProgressWindow::SetMessage("Processing…"), 0);
    ASSERT_EQ(KVLaunchProgressWindow::Show(), 0);
    EXPECT_EQ(KVLaunchProgressWindow::Window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(KVLaunchProgressWindow::IsRaised());
    EXPECT_EQ(KVLaunchProgressWindow::Message(), QString("Processing…"));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    QApplication::processEvents();
    SaveWindowArtefact(*window);

    ASSERT_EQ(KVLaunchProgressWindow::MoveBack(), 0);
    EXPECT_FALSE(KVLaunchProgressWindow::IsRaised());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(KVLaunchProgressWindow::Show(), 0);
    EXPECT_TRUE(KVLaunchProgressWindow::IsRaised()) << "Show raises it again";
    EXPECT_EQ(KVLaunchProgressWindow::Hide(), 0);
    EXPECT_EQ(KVLaunchProgressWindow::Window(), nullptr);
}

// A refused message, empty or null, returns kZarvelErrPARM and leaves the earlier text in place.
TEST_F(LaunchProgress, AnEmptyMessageIsRefusedAndTheTextStays)
{
    ASSERT_EQ(KVLaunchProgressWindow::Show(), 0);
    ASSERT_EQ(KVLaunchProgressWindow::SetMessage("Launching"), 0);
    EXPECT_EQ(KVLaunchProgressWindow::SetMessage(""), kZarvelErrPARM);
    EXPECT_EQ(KVLaunchProgressWindow::SetMessage(static_cast<const char*>(nullptr)), kZarvelErrPARM);
    EXPECT_EQ(KVLaunchProgressWindow::Message(), QString("Launching"));
}

// Hide and Destroy count as done when there is no window, so callers may clean up without asking
// first. MoveBack and SetMessage need one, and their failures also reach the event log.
TEST_F(LaunchProgress, WithoutAWindowMoveBackAndMessagesFailHideDoesNot)
{
    EXPECT_EQ(KVLaunchProgressWindow::MoveBack(), kZarvelErrPARM);
    EXPECT_EQ(KVLaunchProgressWindow::SetMessage("text"), kZarvelBadArgument);
    EXPECT_EQ(KVLaunchProgressWindow::Hide(), 0);
    EXPECT_EQ(KVLaunchProgressWindow::Destroy(), 0);
    const std::string log = EventLog();
    EXPECT_NE(log.find("Event (" + std::to_string(kZarvelErrPARM) + ")"), std::string::npos) << log;
    EXPECT_NE(log.find("Event (1005)"), std::string::npos) << log;
}

// The same window is reached through services.progress, where one Show call both opens it and sets
// the text.
TEST_F(LaunchProgress, TheInstalledServiceDrivesTheWindow)
{
    KVFilterServices services;
    KVInstallLaunchDialogs(services, "Kalvane");
    ASSERT_TRUE(services.progress);
    ASSERT_TRUE(services.doAlert);
    services.progress->Show("Launching the guided mode");
    EXPECT_EQ(KVLaunchProgressWindow::Message(), QString("Launching the guided mode"));
    services.progress->MoveBack();
    EXPECT_FALSE(KVLaunchProgressWindow::IsRaised());
    services.progress->Hide();
    EXPECT_EQ(KVLaunchProgressWindow::Window(), nullptr);
    // Takes out the presenter, which would otherwise stay installed for the tests that follow.
    ZarvelDialogPresenter::Install(nullptr);
}

// A presenter that records the alerts instead of showing them.
class RecordingPresenter final : public ZarvelDialogPresenter {
public:
    void ShowError(const ZarvelErrorAlert& alert) override { alerts.push_back(alert); }
    // Answers with the default at once, so no confirmation can block a test.
    int AskConfirmation(const ZarvelConfirmation&) override { return kZarvelAnswerDefault; }
    std::vector<ZarvelErrorAlert> alerts;
};

// The return value tells whether an alert was shown: 0 for the two codes that stay quiet, 1 for
// the others. Those are grouped under two alert codes, so -108 and -3 both arrive as 16108.
TEST(ErrorDialog, SystemErrorsTable)
{
    RecordingPresenter presenter;
    ZarvelDialogPresenterScope installed{presenter};
    struct Case {
        int error;
        long alert;  // 0: none
    } const cases[] = {{0, 0}, {-128, 0}, {-108, 16108}, {-3, 16108}, {-43, 16109}, {1002, 16109}};
    for (const Case& c : cases) {
        // Without this the size check would also count the alerts of earlier rows.
        presenter.alerts.clear();
        const int result = KVErrorDialog::DoAlertForZarvelErr(c.error, "Kalvane");
        if (c.alert == 0) {
            EXPECT_EQ(result, 0) << c.error;
            EXPECT_TRUE(presenter.alerts.empty()) << c.error;
        } else {
            EXPECT_EQ(result, 1) << c.error;
            ASSERT_EQ(presenter.alerts.size(), 1u) << c.error;
            EXPECT_EQ(presenter.alerts[0].code, c.alert);
            EXPECT_EQ(presenter.alerts[0].title, "Kalvane");
        }
    }
}

// Runs the real dialog, from the installed service to the text on its labels. The alert's code is
// looked up in the test bundle's strings, so the language is fixed to English first.
TEST(ErrorDialog, TheAlertShowsTheStringsTableTextOfTheCode)
{
    ScopedTestHome home;
    QtTestApp();
    ASSERT_TRUE(UseTestBundleInEnglish());
    ZarvelErrorDialogController::SetStringsAnchor(LoadTestBundle());
    KVFilterServices services;
    KVInstallLaunchDialogs(services, "Kalvane 3");
    QString title, code, description;
    bool seen = false;
    QTimer poll;
    // doAlert does not return while the dialog is open, so the dialog is read and closed from a
    // timer that fires inside its event loop. A visible dialog is recognised by its OK button.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            auto* ok = dialog->findChild<QAbstractButton*>(ZarvelQtErrorDialog::kOKButtonName);
            if (ok == nullptr)
                continue;
            // Stopped before anything else, so that no further tick handles the same dialog.
            poll.stop();
            seen = true;
            // The texts are copied before the click, since the dialog may be gone once it is
            // answered.
            title = dialog->windowTitle();
            code = dialog->findChild<QLabel*>(ZarvelQtErrorDialog::kCodeFieldName)->text();
            description = dialog->findChild<QLabel*>(ZarvelQtErrorDialog::kDescriptionFieldName)->text();
            SaveWindowArtefact(*dialog);
            ok->click();
            return;
        }
    });
    poll.start(20);
    services.doAlert(16104);
    // Both globals are reset before the ASSERT, because a failing ASSERT leaves the test at once.
    ZarvelErrorDialogController::SetStringsAnchor(nullptr);
    ZarvelDialogPresenter::Install(nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QString("Kalvane 3"));
    EXPECT_EQ(code, QString("16104"));
    // The percent sign in the table's text has to come through as it stands.
    EXPECT_EQ(description, QString("The preset file could not be read: 100% of it is unknown."));
}

// Nothing presses a button here: the dialog has to end by itself and leave no visible window named
// _window.
TEST(AcknowledgeDialog, RunsAndEndsWithoutAWindowManager)
{
    QtTestApp();
    DoAcknowledgeDialog();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->objectName() == "_window");
}

// Only a lost window is moved. From (9000, -7000) its whole frame must return to the primary
// screen's available area, while one at (40, 50) keeps its position.
TEST(InterfaceFiles, AWindowOffEveryScreenIsBroughtBack)
{
    QtTestApp();
    QWidget window;
    window.resize(300, 200);
    window.move(9000, -7000);  // a monitor that is gone
    KVConstrainToScreen(window);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
    const QPoint inside(40, 50);
    window.move(inside);
    KVConstrainToScreen(window);
    EXPECT_EQ(window.pos(), inside) << "a window on a screen stays where it is";
}

// A missing interface file gives a null pointer, and the log names the file with its nib
// extension.
TEST(InterfaceFiles, AMissingFileIsLogged)
{
    ScopedTestHome home;
    QtTestApp();
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(KVLoadInterfaceFile("KVNoSuchWindow"), nullptr);
    EXPECT_NE(EventLog().find("failed to load KVNoSuchWindow.nib"), std::string::npos);
}

} // namespace
