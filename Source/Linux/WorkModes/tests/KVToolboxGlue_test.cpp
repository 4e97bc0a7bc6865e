// The filter's calls of the toolbox: the full-control window's about item
// and the welcome page open the toolbox's own windows.
#include "KVToolboxGlue.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "Kalvane_WizardDialogQt.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"
#include "support/ProWindowDriving.h"

namespace {

// The home member is built before SetUp runs and lasts until the test body has ended, so the
// windows opened here work against a temporary home throughout.
class ToolboxGlue : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    ScopedTestHome home;
};

TEST_F(ToolboxGlue, BothWindowsAboutItemsShowTheToolboxsAboutBox)
{
    std::unique_ptr<Kalvane_ModeDialog> windows[] = {Kalvane_ProDialogQt::Make(), Kalvane_WizardDialogQt::Make()};
    for (const auto& window : windows) {
        ASSERT_NE(window, nullptr);
        // The robot has to exist before doAbout() is called: it presses the box's OK button while
        // that call is still waiting for the box to close.
        ModalRobot robot("AboutBox", [](QWidget& shown) {
            SaveWindowArtefact(shown, "AboutBox");
            shown.findChild<QPushButton*>("_okButton")->click();
        });
        EXPECT_EQ(window->doAbout(), 0);
        // A zero result alone would also come from a call that opened nothing, so the robot must
        // confirm that it met the box.
        EXPECT_TRUE(robot.acted());
    }
}

TEST_F(ToolboxGlue, TheWelcomePageIsTheToolboxsWithoutItsStartupBox)
{
    // Starts as false so that the test fails if the robot never meets the window.
    bool boxHidden = false;
    QString title;
    ModalRobot robot("WelcomeWindow", [&](QWidget& shown) {
        title = shown.windowTitle();
        // isHidden() is true only for a widget hidden on its own account, while isVisible() would
        // also be false merely because a parent is not shown. The value is copied out here, while
        // the window is still open.
        boxHidden = shown.findChild<QCheckBox*>("myShowAtStartup")->isHidden();
        SaveWindowArtefact(shown, "WelcomePage");
        shown.findChild<QPushButton*>("myCloseButton")->click();
    });
    KVShowToolboxWelcomePage("Welcome to Kalvane", true, "file:///nonexistent/welcome.html");
    EXPECT_TRUE(robot.acted());
    EXPECT_EQ(title, "Welcome to Kalvane");
    EXPECT_TRUE(boxHidden);
}

} // namespace
