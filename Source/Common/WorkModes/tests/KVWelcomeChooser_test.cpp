/*
 * Runs a welcome chooser against a window without a display, where a script plays the user. The
 * script posts messages to the chooser and returns the code that ends the run, 1 for a start and 2
 * for a cancel in these tests. The chooser object lives through several runs of one test, so the
 * choice and the stored preference carry over from run to run.
 */
#include "KVWelcomeChooser.h"

#include <gtest/gtest.h>

#include "KVModalDialogMessages.h"
#include "KVPreferences.h"
#include "KVWelcomeWindowHeadless.h"
#include "ScopedTestHome.h"

namespace {

int StoredStartInWizard()
{
    // A new preferences object is read on each call, so the answer comes from what was stored. A
    // failed read gives -1, which keeps a missing key apart from 0 and 1.
    const KVPreferences preferences;
    int value = -1;
    return preferences.getInt(KVPreferences::kStartInWizardMode, value) == 0 ? value : -1;
}

class WelcomeChooserTest : public ::testing::Test {
protected:
    // Runs the chooser with the script; the window as Init left it is kept.
    int Run(KVWelcomeWindowHeadless::Script script, bool helpOnly = false)
    {
        auto window = std::make_unique<KVWelcomeWindowHeadless>(std::move(script));
        KVWelcomeWindowHeadless* shown = window.get();
        chooser.SetHelpModeOnly(helpOnly);
        EXPECT_EQ(chooser.Init(std::move(window)), 0);
        // Copied between Init and Run: the script may change the window later, and the chooser
        // already owns it.
        initial = *shown;
        return chooser.Run();
    }

    ScopedTestHome home;
    int gettingStarted = 0;
    KVWelcomeChooser chooser{[this] { ++gettingStarted; }};
    KVWelcomeWindowHeadless initial;
};

struct StartCase {
    int message;
    KVWelcomeChooser::Choice choice;
};

TEST_F(WelcomeChooserTest, EachStartButtonClosesWithItsChoice)
{
    const StartCase cases[] = {{kMsgWelcomeWithoutPeople, KVWelcomeChooser::kWithoutPeople},
                               {kMsgWelcomePro, KVWelcomeChooser::kPro},
                               {kMsgWelcomeWithPeople, KVWelcomeChooser::kWithPeople}};
    for (const StartCase& c : cases) {
        // The script returns the answer to its message, so a result of 1 shows that the chooser
        // asked for the window to close.
        EXPECT_EQ(Run([&](KVWelcomeWindowHeadless& window) { return int(window.Post(c.message)); }), 1);
        EXPECT_EQ(chooser.Chosen(), c.choice);
        EXPECT_TRUE(initial.startButtonsEnabled);
        EXPECT_FALSE(initial.okShown);
    }
}

TEST_F(WelcomeChooserTest, HelpAndTutorialsLeaveTheWindowOpen)
{
    long answers = 0;
    Run([&](KVWelcomeWindowHeadless& window) {
        answers += window.Post(kMsgWelcomeGettingStarted);
        answers += window.Post(kMsgWelcomeTutorialPopup, 2);
        return 2;
    });
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(gettingStarted, 1);
}

TEST_F(WelcomeChooserTest, CancelKeepsThePreviousChoice)
{
    Run([](KVWelcomeWindowHeadless& window) { return int(window.Post(kMsgWelcomePro)); });
    EXPECT_EQ(Run([](KVWelcomeWindowHeadless&) { return 2; }), 2);
    EXPECT_EQ(chooser.Chosen(), KVWelcomeChooser::kPro);
}

TEST_F(WelcomeChooserTest, TheCheckBoxShowsAndStoresTheNegatedPreference)
{
    Run([](KVWelcomeWindowHeadless&) { return 2; });
    EXPECT_FALSE(initial.alwaysPro); // missing key: starts in the guided mode
    Run([](KVWelcomeWindowHeadless& window) {
        window.Post(kMsgWelcomeAlwaysPro, 1);
        EXPECT_EQ(StoredStartInWizard(), 0); // stored at once
        return 2;
    });
    EXPECT_EQ(StoredStartInWizard(), 0);
    Run([](KVWelcomeWindowHeadless& window) {
        window.Post(kMsgWelcomeAlwaysPro, 0);
        return 2;
    });
    // This window was set up from the 0 stored by the run before; its own script then cleared the
    // box and stored 1.
    EXPECT_TRUE(initial.alwaysPro);
    EXPECT_EQ(StoredStartInWizard(), 1);
}

TEST_F(WelcomeChooserTest, HelpOnlyDisablesTheStartsAndShowsOK)
{
    Run([](KVWelcomeWindowHeadless&) { return 1; }, true);
    EXPECT_FALSE(initial.startButtonsEnabled);
    EXPECT_TRUE(initial.okShown);
}

TEST_F(WelcomeChooserTest, NothingIsAnsweredBeforeInitOrWithoutAWindow)
{
    EXPECT_EQ(chooser.HandleMessage(kMsgWelcomePro, 0, 0), 0);
    EXPECT_EQ(chooser.Init(nullptr), 1002);
    EXPECT_EQ(chooser.HandleMessage(kMsgWelcomePro, 0, 0), 0);
    // Without a window the run ends like a cancel.
    EXPECT_EQ(chooser.Run(), 2);
}

} // namespace
