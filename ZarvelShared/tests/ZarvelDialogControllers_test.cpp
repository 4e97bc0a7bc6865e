/*
 * Checks the error and confirmation dialogs without opening a window. A scripted presenter is
 * installed, the dialog gets its texts, and DoModal hands them to the presenter, whose record is
 * compared with what was set. The tests also cover message lookup in the strings tables, the
 * cutting of long texts, the mapping of answers to results, and a run with no scripted presenter.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScopedTestHome.h"
#include "ZarvelConfirmationDialogController.h"
#include "ZarvelErrorDialogController.h"
#include "ZarvelErrors.h"
#include "ZarvelScriptedDialogPresenter.h"
#include "support/TestBundle.h"

namespace {

class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare exact English texts, so the language is fixed first.
        ASSERT_TRUE(UseTestBundleInEnglish());
        ZarvelErrorDialogController::SetStringsAnchor(LoadTestBundle());
    }
    // The anchor is static and would otherwise carry over into later tests.
    void TearDown() override { ZarvelErrorDialogController::SetStringsAnchor(nullptr); }

    ScopedTestHome home;
    ZarvelScriptedDialogPresenter presenter;
    // Declared after presenter and so destroyed before it: the presenter outlives its
    // installation.
    ZarvelDialogPresenterScope installed{presenter};
};

TEST_F(ErrorDialog, TheMessageComesFromTheStringsTableByCode)
{
    ZarvelErrorDialogController dialog;
    dialog.SetDialogTitle("Kalvane 3");
    dialog.SetErrorMsg(16104, "KVLocalizable");
    dialog.SetErrorCode(16104);
    EXPECT_EQ(dialog.DoModal(), 1);
    ASSERT_EQ(presenter.Alerts().size(), 1u);
    EXPECT_EQ(presenter.Alerts()[0].title, "Kalvane 3");
    EXPECT_EQ(presenter.Alerts()[0].code, 16104);
    // Shown as it stands: the percent sign is not a format.
    EXPECT_EQ(presenter.Alerts()[0].description, "The preset file could not be read: 100% of it is unknown.");
}

TEST_F(ErrorDialog, AKeyTheTableLacksLeavesTheDescriptionAsItWas)
{
    ZarvelErrorDialogController dialog;
    // The table has no entry for this code, so the description stays empty at first and later
    // keeps the text set by hand.
    dialog.SetErrorMsg(16108, "KVLocalizable");
    EXPECT_STREQ(dialog.ErrorDesc(), "");
    dialog.SetErrorDesc("set before");
    dialog.SetErrorMsg(16108, "KVLocalizable");
    EXPECT_STREQ(dialog.ErrorDesc(), "set before");
    dialog.SetErrorMsg(16108, "NoSuchTable");
    EXPECT_STREQ(dialog.ErrorDesc(), "set before");
}

TEST_F(ErrorDialog, CallersWithoutATableGiveTheirTextAsTheTableName)
{
    ZarvelErrorDialogController dialog;
    // With this name there is no lookup; the name itself becomes the description.
    dialog.SetErrorMsg(5, ZarvelErrorDialogController::kNoStringsTable);
    EXPECT_STREQ(dialog.ErrorDesc(), ZarvelErrorDialogController::kNoStringsTable);
}

TEST_F(ErrorDialog, CodeZeroShowsNoCodeAndMessagesAreIgnored)
{
    ZarvelErrorDialogController dialog;
    EXPECT_EQ(dialog.HandleMessage(1, 2, 3.0), 0);
    EXPECT_EQ(dialog.DoModal(), 1);
    ASSERT_EQ(presenter.Alerts().size(), 1u);
    EXPECT_EQ(presenter.Alerts()[0].code, 0);
    EXPECT_EQ(presenter.Alerts()[0].title, "");
}

TEST(DialogTexts, LongTextsAreCutAtACharacterBoundaryInsideTheirFields)
{
    ZarvelErrorDialogController dialog;
    std::string longTitle(254, 'a');
    longTitle += "\xC3\xA9\xC3\xA9"; // two two-byte characters straddle byte 255
    dialog.SetDialogTitle(longTitle.c_str());
    // The title has 258 bytes. A plain cut after 255 would keep half of the first two-byte
    // character, so the cut falls back to 254.
    EXPECT_EQ(std::string(dialog.DialogTitle()), std::string(254, 'a'));
    const std::string longText(5000, 'x');
    dialog.SetErrorDesc(longText.c_str());
    // Of the 5000 characters, 999 are kept.
    EXPECT_EQ(std::string(dialog.ErrorDesc()).size(), 999u);
    // A null text clears the description.
    dialog.SetErrorDesc(nullptr);
    EXPECT_STREQ(dialog.ErrorDesc(), "");
}

// What the presenter is told to answer, and what DoModal must return for it.
struct AnswerCase {
    int scripted;
    int result;
};

TEST(ConfirmationDialog, ButtonsStartAsYesAndNoAndAnswersMapToOneTwoThree)
{
    ScopedTestHome home;
    // 1, 2 and 3 pass through as they are. Anything else counts as 2, the No button, so an
    // unexpected answer does not confirm.
    const AnswerCase cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 2}, {-1, 2}, {42, 2}};
    for (const AnswerCase& c : cases) {
        // A new presenter for each round, so that Questions() holds just this round's question.
        ZarvelScriptedDialogPresenter presenter;
        ZarvelDialogPresenterScope installed(presenter);
        presenter.ScriptAnswer(c.scripted);
        ZarvelConfirmationDialogController dialog;
        dialog.SetDialogTitle("Replace?");
        dialog.SetDescription("\"Warm\" exists at 100%.");
        EXPECT_EQ(dialog.DoModal(), c.result) << c.scripted;
        ASSERT_EQ(presenter.Questions().size(), 1u);
        const ZarvelConfirmation& asked = presenter.Questions()[0];
        EXPECT_EQ(asked.defaultButton, "Yes");
        EXPECT_EQ(asked.alternateButton, "No");
        // The third button has no title until one is set.
        EXPECT_EQ(asked.otherButton, "");
        EXPECT_EQ(asked.description, "\"Warm\" exists at 100%.");
    }
}

TEST(ConfirmationDialog, ASilentRunDeclinesAndLogsTheQuestion)
{
    ScopedTestHome home;
    // Emptied first, so that the title found at the end must come from this run.
    ZarvelErrors::ClearErrorLog();
    ZarvelConfirmationDialogController dialog;
    dialog.SetDialogTitle("Delete the category?");
    dialog.SetOtherButtonTitle("Keep Presets");
    EXPECT_EQ(dialog.DoModal(), 2); // the process's silent presenter
    // The question is not lost in a silent run: its title can be read in the log.
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("Delete the category?"), std::string::npos);
}

} // namespace
