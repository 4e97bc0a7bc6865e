// The welcome chooser as the launch code gets it once installed: the Qt
// window from its interface file, driven with QTest.
#include "KVWelcomeChooserService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "KVFilterServices.h"
#include "KVPreferences.h"
#include "KVQtWelcomeWindow.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"
#include "support/Outlet.h"

namespace {

// Makes a new preferences object for each reading, and gives -1 when the value cannot be read,
// which differs from the stored 0 and 1.
int StoredStartInWizard()
{
    const KVPreferences preferences;
    int value = -1;
    return preferences.getInt(KVPreferences::kStartInWizardMode, value) == 0 ? value : -1;
}

// Installs the chooser into a set of services and obtains it from there, as the launch code does.
// The callback counts requests for the getting-started help, so no help has to open.
class QtWelcomeChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        KVInstallWelcomeChooser(services, [this] { ++gettingStarted; });
    }
    // Runs the installed chooser with the robot's actions; Run's result.
    int Run(const std::function<void(QWidget&)>& act)
    {
        // A new chooser for each run, so a second run can know of the first only through stored
        // preferences. It is kept in the fixture because tests read its choice after Run has
        // returned.
        chooser = services.makeWelcomeChooser();
        // Init must succeed before the window is run. The -1 returned on failure is neither of the
        // results the tests expect, 1 and 2.
        if (!chooser || chooser->Init() != 0) {
            ADD_FAILURE() << "no welcome chooser";
            return -1;
        }
        ModalRobot robot("welcomeWindow", act);
        const int result = chooser->Run();
        EXPECT_TRUE(robot.acted());
        return result;
    }

    ScopedTestHome home;
    KVFilterServices services;
    std::unique_ptr<KVWelcomeDialogController> chooser;
    int gettingStarted = 0;
};

TEST(QtWelcomeWindow, OpensWithEveryOutletBoundAndItsPictures)
{
    QtTestApp();
    std::unique_ptr<KVQtWelcomeWindow> window = KVQtWelcomeWindow::Create();
    ASSERT_NE(window, nullptr);
    for (const char* outlet :
         {"_withPeopleButton", "_withoutPeopleButton", "_proButton", "_tutorialPopup", "_gettingStartedButton",
          "_findTutorialsButton", "_alwaysProCheckbox", "_okButton", "_cancelButton"})
        EXPECT_NE(window->Window().findChild<QWidget*>(outlet), nullptr) << outlet;
    // An icon whose picture could not be loaded gives a null pixmap, which the search for the
    // button alone would not reveal.
    for (const char* start : {"_withPeopleButton", "_withoutPeopleButton", "_proButton"})
        EXPECT_FALSE(Outlet<QToolButton>(window->Window(), start).icon().pixmap(QSize(96, 96)).isNull()) << start;
}

TEST_F(QtWelcomeChooser, EachStartButtonStartsItsMode)
{
    const struct {
        const char* button;
        KVWelcomeChoice choice;
    } cases[] = {{"_withPeopleButton", kWelcomeChoiceWithPeople},
                 {"_withoutPeopleButton", kWelcomeChoiceWithoutPeople},
                 {"_proButton", kWelcomeChoicePro}};
    for (const auto& c : cases) {
        bool okShown = true;
        // Run gives 1 for all three start buttons, so the mode has to be read from Choice
        // afterwards.
        EXPECT_EQ(Run([&](QWidget& window) {
                      // The OK button exists in the window but stays hidden, since a start button
                      // already ends the choice. The flag starts as true so that a reading that
                      // did not happen would fail.
                      okShown = Outlet<QPushButton>(window, "_okButton").isVisible();
                      if (c.choice == kWelcomeChoiceWithPeople)
                          SaveWindowArtefact(window);
                      ClickOutlet(window, c.button);
                  }),
                  1)
            << c.button;
        EXPECT_EQ(chooser->Choice(), c.choice) << c.button;
        EXPECT_FALSE(okShown);
    }
}

TEST_F(QtWelcomeChooser, HelpAndTutorialsKeepItOpenAndCancelGivesTwo)
{
    bool openAfterHelp = false;
    EXPECT_EQ(Run([&](QWidget& window) {
                  ClickOutlet(window, "_gettingStartedButton");
                  auto& tutorials = Outlet<QComboBox>(window, "_tutorialPopup");
                  tutorials.setFocus();
                  // Down moves to the next entry and so picks a tutorial without opening the list.
                  QTest::keyClick(&tutorials, Qt::Key_Down);
                  // Read after both the help button and the tutorial choice, so it covers the two
                  // together.
                  openAfterHelp = window.isVisible();
                  ClickOutlet(window, "_cancelButton");
              }),
              2);
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(gettingStarted, 1);
    // Closing the window gives the same result as Cancel.
    EXPECT_EQ(Run([&](QWidget& window) { window.close(); }), 2);
}

TEST_F(QtWelcomeChooser, TheCheckBoxStoresItsChoiceAtOnce)
{
    bool tickedAtStart = true;
    // -2 is a value StoredStartInWizard cannot give for a missing setting, so a robot that did not
    // act is told apart from a setting that was not stored.
    int storedWhileOpen = -2;
    Run([&](QWidget& window) {
        auto& box = Outlet<QCheckBox>(window, "_alwaysProCheckbox");
        tickedAtStart = box.isChecked();
        // Clicks near the left edge, where the box itself is drawn. The widget may be wider than
        // its text, and a click in the middle could miss both.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        // Read while the window is still open and before Cancel, which shows that the tick is
        // stored at once and that cancelling does not take it back. A ticked box stores 0 and an
        // unticked one stores 1.
        storedWhileOpen = StoredStartInWizard();
        ClickOutlet(window, "_cancelButton");
    });
    EXPECT_FALSE(tickedAtStart);
    EXPECT_EQ(storedWhileOpen, 0);
    bool tickedNext = false;
    // The second window has to show the tick left by the first. Clicking again clears it, and
    // leaving through a start button keeps the stored 1.
    Run([&](QWidget& window) {
        auto& box = Outlet<QCheckBox>(window, "_alwaysProCheckbox");
        tickedNext = box.isChecked();
        SaveWindowArtefact(window);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        ClickOutlet(window, "_proButton");
    });
    EXPECT_TRUE(tickedNext);
    EXPECT_EQ(StoredStartInWizard(), 1);
}

} // namespace
