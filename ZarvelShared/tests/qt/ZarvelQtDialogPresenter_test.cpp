/*
 * Runs the error and confirmation dialogs as real modal windows and answers them by clicking their
 * buttons. DoModal blocks until the dialog closes, so a robot is set up beforehand; its timer
 * fires inside the dialog's event loop, reads the window into the test's variables, saves a
 * screenshot and clicks. The expectations on those variables follow after DoModal has returned.
 * The tests of the interface file build the error window directly and need no robot.
 */
#include "ZarvelQtDialogPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>

#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "ScopedTestHome.h"
#include "ZarvelConfirmationDialogController.h"
#include "ZarvelErrorDialogController.h"
#include "ZarvelErrors.h"
#include "ZarvelQtErrorDialog.h"

namespace {

// Waits for the modal dialog to appear, lets the test read it, then clicks
// the button with the object name, as a user would.
class DialogRobot {
public:
    // Must be constructed before DoModal is called, since the test gets no turn while the dialog
    // is open. The button name also serves as the suffix of the screenshot.
    DialogRobot(const char* buttonName, std::function<void(QDialog&)> read)
        : m_buttonName(buttonName), m_read(std::move(read))
    {
        // The lambda holds this, which is sound because the timer is a member: the connection ends
        // with the robot.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    bool clicked() const { return m_clicked; }

private:
    // Looks for a visible dialog that contains the named button. If there is none yet, it simply
    // returns and the timer tries again 20 ms later.
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            auto* button = dialog->findChild<QAbstractButton*>(m_buttonName);
            if (button == nullptr)
                continue;
            // Stopped before the read and the click, so that one robot answers one dialog and no
            // further tick comes in between.
            m_timer.stop();
            // The window is read and photographed before the click, because the click ends the
            // dialog.
            m_read(*dialog);
            SaveWindowArtefact(*dialog, m_buttonName);
            m_clicked = true;
            button->click();
            return;
        }
    }

    QString m_buttonName;
    std::function<void(QDialog&)> m_read;
    QTimer m_timer;
    bool m_clicked = false;
};

class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    ScopedTestHome home;
    ZarvelQtDialogPresenter presenter;
    // Declared after the presenter, so it is destroyed first and the presenter is still alive
    // while the scope ends.
    ZarvelDialogPresenterScope installed{presenter};
};

TEST_F(QtDialogs, TheErrorAlertShowsTitleCodeAndTextAsTheyStand)
{
    QString title, code, description;
    DialogRobot robot(ZarvelQtErrorDialog::kOKButtonName, [&](QDialog& dialog) {
        title = dialog.windowTitle();
        code = dialog.findChild<QLabel*>(ZarvelQtErrorDialog::kCodeFieldName)->text();
        description = dialog.findChild<QLabel*>(ZarvelQtErrorDialog::kDescriptionFieldName)->text();
    });
    ZarvelErrorDialogController alert;
    alert.SetDialogTitle("Kalvane 3");
    alert.SetErrorCode(16104);
    // The percent signs and the tag would show up any formatting or escaping on the way: the label
    // must hold exactly these characters.
    alert.SetErrorDesc("100% <b>unreadable</b> %d");
    EXPECT_EQ(alert.DoModal(), 1);
    EXPECT_TRUE(robot.clicked());
    EXPECT_EQ(title.toStdString(), "Kalvane 3");
    EXPECT_EQ(code.toStdString(), "16104");
    EXPECT_EQ(description.toStdString(), "100% <b>unreadable</b> %d");
}

TEST_F(QtDialogs, CodeZeroLeavesTheCodeFieldEmpty)
{
    // Starts with a text that is not empty, so an empty result proves that the robot really read
    // the field.
    QString code = "unread";
    DialogRobot robot(ZarvelQtErrorDialog::kOKButtonName, [&](QDialog& dialog) {
        code = dialog.findChild<QLabel*>(ZarvelQtErrorDialog::kCodeFieldName)->text();
    });
    ZarvelErrorDialogController alert;
    EXPECT_EQ(alert.DoModal(), 1);
    EXPECT_TRUE(code.isEmpty());
}

TEST_F(QtDialogs, TheErrorWindowComesFromItsInterfaceFileWithEveryOutletBound)
{
    ZarvelErrorAlert alert;
    alert.title = "Kalvane 3";
    alert.code = 16109;
    alert.description = "The photo could not be corrected.";
    // Make only builds the window; the caller owns it and shows it. It therefore still exists
    // after the click below, and its result can be read.
    const std::unique_ptr<QDialog> window = ZarvelQtErrorDialog::Make(alert);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), ZarvelQtErrorDialog::kWindowName);
    EXPECT_TRUE(window->isModal());
    for (const char* outlet : {ZarvelQtErrorDialog::kCodeFieldName, ZarvelQtErrorDialog::kDescriptionFieldName,
                               ZarvelQtErrorDialog::kOKButtonName})
        EXPECT_NE(window->findChild<QWidget*>(outlet), nullptr) << "missing outlet " << outlet;
    EXPECT_EQ(window->windowTitle(), "Kalvane 3");
    EXPECT_EQ(window->findChild<QLabel*>(ZarvelQtErrorDialog::kCodeFieldName)->text(), "16109");
    window->show();
    SaveWindowArtefact(*window, "ErrorDialog");
    window->findChild<QPushButton*>(ZarvelQtErrorDialog::kOKButtonName)->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

// An interface file whose window lacks one outlet: the window is refused
// and the log names the outlet.
TEST_F(QtDialogs, AnErrorWindowFileMissingAnOutletIsRefusedByItsName)
{
    QFile shipped(ZarvelQtErrorDialog::kInterfaceFile);
    (void)ZarvelQtErrorDialog::Make({});  // makes the shipped file readable
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray text = shipped.readAll();
    for (const char* outlet : {ZarvelQtErrorDialog::kCodeFieldName, ZarvelQtErrorDialog::kDescriptionFieldName,
                               ZarvelQtErrorDialog::kOKButtonName}) {
        SCOPED_TRACE(outlet);
        QTemporaryDir folder;
        QFile broken(folder.filePath("ZarvelErrorDialog.ui"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        QByteArray renamed = text;
        // One outlet is renamed in each pass while the other two stay intact, so the log has to
        // name exactly the one that is gone.
        renamed.replace(QByteArray("name=\"") + outlet + "\"", "name=\"somethingElse\"");
        // If the replacement matched nothing, the file would still be whole and the pass would
        // test nothing.
        ASSERT_NE(renamed, text);
        broken.write(renamed);
        broken.close();
        // Emptied in every pass, so a message left by the previous outlet cannot satisfy the
        // check.
        ZarvelErrors::ClearErrorLog();
        EXPECT_EQ(ZarvelQtErrorDialog::Make({}, broken.fileName()), nullptr);
        QFile log(QString::fromStdString(ZarvelErrors::LogPath()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains(QByteArray("no outlet ") + outlet));
    }
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(ZarvelQtErrorDialog::Make({}, "/nonexistent/ZarvelErrorDialog.ui"), nullptr);
}

// A title for the third button (empty for none), the button the robot clicks, and the answer
// DoModal must then return.
struct ConfirmCase {
    const char* other;
    const char* button;
    int result;
};

TEST_F(QtDialogs, EachConfirmationButtonGivesItsAnswer)
{
    const ConfirmCase cases[] = {
        {"", ZarvelQtDialogPresenter::kDefaultButtonName, 1},
        {"", ZarvelQtDialogPresenter::kAlternateButtonName, 2},
        {"Keep Both", ZarvelQtDialogPresenter::kOtherButtonName, 3},
    };
    for (const ConfirmCase& c : cases) {
        QStringList buttons;
        DialogRobot robot(c.button, [&](QDialog& dialog) {
            // Only buttons with an object name are counted; their texts are collected while the
            // dialog is open.
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                if (!button->objectName().isEmpty())
                    buttons << button->text();
        });
        ZarvelConfirmationDialogController question;
        question.SetDialogTitle("Replace the preset?");
        question.SetOtherButtonTitle(c.other);
        EXPECT_EQ(question.DoModal(), c.result) << c.button;
        EXPECT_TRUE(buttons.contains("Yes"));
        EXPECT_TRUE(buttons.contains("No"));
        // An empty third title must leave two buttons, "Keep Both" makes three. Yes and No are
        // expected without the test having set them.
        EXPECT_EQ(buttons.size(), *c.other != 0 ? 3 : 2);
    }
}

} // namespace
