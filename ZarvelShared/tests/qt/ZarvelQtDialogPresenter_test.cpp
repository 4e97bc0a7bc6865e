#include "ZarvelQtDialogPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <string>

#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "ScopedTestHome.h"
#include "ZarvelConfirmationDialogController.h"
#include "ZarvelErrorDialogController.h"
#include "ZarvelQtErrorDialog.h"

namespace {

// Waits for the modal dialog to appear, lets the test read it, then clicks
// the button with the object name, as a user would.
class DialogRobot {
public:
    DialogRobot(const char* buttonName, std::function<void(QDialog&)> read)
        : m_buttonName(buttonName), m_read(std::move(read))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    bool clicked() const { return m_clicked; }

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            auto* button = dialog->findChild<QAbstractButton*>(m_buttonName);
            if (button == nullptr)
                continue;
            m_timer.stop();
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
    alert.SetErrorDesc("100% <b>unreadable</b> %d");
    EXPECT_EQ(alert.DoModal(), 1);
    EXPECT_TRUE(robot.clicked());
    EXPECT_EQ(title.toStdString(), "Kalvane 3");
    EXPECT_EQ(code.toStdString(), "16104");
    EXPECT_EQ(description.toStdString(), "100% <b>unreadable</b> %d");
}

TEST_F(QtDialogs, CodeZeroLeavesTheCodeFieldEmpty)
{
    QString code = "unread";
    DialogRobot robot(ZarvelQtErrorDialog::kOKButtonName, [&](QDialog& dialog) {
        code = dialog.findChild<QLabel*>(ZarvelQtErrorDialog::kCodeFieldName)->text();
    });
    ZarvelErrorDialogController alert;
    EXPECT_EQ(alert.DoModal(), 1);
    EXPECT_TRUE(code.isEmpty());
}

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
        EXPECT_EQ(buttons.size(), *c.other != 0 ? 3 : 2);
    }
}

} // namespace
