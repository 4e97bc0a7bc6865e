/*
 * Runs the preferences dialog as a user would and compares what it shows with what it stores. Run
 * starts the modal dialog while a robot works its controls and ends it. ReadStored then reads the
 * keys through a separate KVPreferences object, so the checks see stored values and not the state
 * of the controls. The fixture has its own test home, so every test starts without stored keys.
 */
#include "KVPreferencesDialogController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include "KVPreferences.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"

namespace {

struct Stored {
    int applyTo, startInWizard, checkForUpdate;
};

// The three keys as stored; -1 for a missing one.
Stored ReadStored()
{
    // A value counts only when getInt returns 0. Since the dialog stores 0 and 1 here, -1 cannot
    // be confused with a stored setting.
    const KVPreferences preferences;
    const auto read = [&](const char* key) {
        int value = -1;
        return preferences.getInt(key, value) == 0 ? value : -1;
    };
    return {read(KVPreferences::kApplyTo), read(KVPreferences::kStartInWizardMode),
            read(KVPreferences::kCheckForUpdate)};
}

class PreferencesDialog : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }

    // Runs the dialog; the robot sees the window as shown, changes what the
    // test wants and presses a button (or closes the window).
    void Run(const std::function<void(QDialog&)>& act)
    {
        KVPreferencesDialogController controller;
        ASSERT_EQ(controller.Init(), 0);
        // The robot must exist before controller.Run, which blocks until the dialog ends.
        ModalRobot robot("_window", [&](QWidget& window) { act(static_cast<QDialog&>(window)); });
        // Run returns 1 however the dialog was ended; OK and Cancel are told apart by
        // DialogResult.
        EXPECT_EQ(controller.Run(), 1);
        // Without this check a window that never appeared would leave the test's expectations
        // untried.
        EXPECT_TRUE(robot.acted());
        result = controller.DialogResult();
    }
    static void Press(QDialog& window, const char* button) { window.findChild<QPushButton*>(button)->click(); }

    ScopedTestHome home;
    int result = 0;
};

TEST_F(PreferencesDialog, MissingKeysShowTheFirstItemAndBothBoxesOn)
{
    // The starting values are the opposite of what is expected, so a control that was not read
    // fails the test.
    bool startOn = false, updateOn = false;
    int item = -1;
    Run([&](QDialog& window) {
        item = window.findChild<QComboBox*>("_applyToPopUpButton")->currentIndex();
        startOn = window.findChild<QCheckBox*>("_startInWizardModeCheckBox")->isChecked();
        updateOn = window.findChild<QCheckBox*>("_checkUpdateCheckBox")->isChecked();
        SaveWindowArtefact(window);
        Press(window, "cancelButton");
    });
    EXPECT_EQ(item, 0);
    EXPECT_TRUE(startOn);
    EXPECT_TRUE(updateOn);
}

// OK stores the defaults on display as well: 0 for the first item and 1 for each box, though no
// key existed before.
TEST_F(PreferencesDialog, OKWritesAllThreeEvenUnchanged)
{
    Run([&](QDialog& window) { Press(window, "okButton"); });
    EXPECT_EQ(result, KVPreferencesDialogController::kOK);
    const Stored stored = ReadStored();
    EXPECT_EQ(stored.applyTo, 0);
    EXPECT_EQ(stored.startInWizard, 1);
    EXPECT_EQ(stored.checkForUpdate, 1);
}

// One box is left alone to show that its value is stored next to the changed ones. A second dialog
// with a new controller then has to start from the stored values.
TEST_F(PreferencesDialog, OKStoresTheChangedControls)
{
    Run([&](QDialog& window) {
        window.findChild<QComboBox*>("_applyToPopUpButton")->setCurrentIndex(1);
        window.findChild<QCheckBox*>("_startInWizardModeCheckBox")->setChecked(false);
        SaveWindowArtefact(window);
        Press(window, "okButton");
    });
    const Stored stored = ReadStored();
    EXPECT_EQ(stored.applyTo, 1);
    EXPECT_EQ(stored.startInWizard, 0);
    EXPECT_EQ(stored.checkForUpdate, 1);

    // The next window shows what was stored.
    int item = -1;
    bool startOn = true;
    Run([&](QDialog& window) {
        item = window.findChild<QComboBox*>("_applyToPopUpButton")->currentIndex();
        startOn = window.findChild<QCheckBox*>("_startInWizardModeCheckBox")->isChecked();
        Press(window, "cancelButton");
    });
    EXPECT_EQ(item, 1);
    EXPECT_FALSE(startOn);
}

// A box is changed first, so there is something to discard. Both passes use the same home, and the
// keys must still be missing after each.
TEST_F(PreferencesDialog, CancelAndACloseByTheWindowManagerWriteNothing)
{
    for (bool close : {false, true}) {
        Run([&](QDialog& window) {
            window.findChild<QCheckBox*>("_checkUpdateCheckBox")->setChecked(false);
            if (close)
                window.close();
            else
                Press(window, "cancelButton");
        });
        EXPECT_EQ(result, KVPreferencesDialogController::kCancel);
        const Stored stored = ReadStored();
        EXPECT_EQ(stored.applyTo, -1);
        EXPECT_EQ(stored.startInWizard, -1);
        EXPECT_EQ(stored.checkForUpdate, -1);
    }
}

// Init is left out, so there is no window; Run still returns 1 and writes no key.
TEST_F(PreferencesDialog, RunWithoutAWindowShowsAndStoresNothing)
{
    KVPreferencesDialogController controller;
    EXPECT_EQ(controller.Run(), 1);
    EXPECT_EQ(ReadStored().applyTo, -1);
}

} // namespace
