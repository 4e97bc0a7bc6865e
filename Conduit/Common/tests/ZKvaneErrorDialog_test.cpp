// The bridges' error alert through the scripted presenter, its texts for
// codes from a real bundle's default strings table.
#include <gtest/gtest.h>

#include <string>

#include "ZKvaneErrorDialog.h"
#include "ZarvelErrorDialogController.h"
#include "ZarvelScriptedDialogPresenter.h"
#include "support/TestBundle.h"

namespace {

class BridgeErrorDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseTestBundleInEnglish()); }
    // The strings anchor is shared by the whole process, so it goes back to null after each test;
    // otherwise a bundle anchored by one test would still be in force in the next.
    void TearDown() override { ZarvelErrorDialogController::SetStringsAnchor(nullptr); }

    ZarvelScriptedDialogPresenter presenter;
    // Declared after the presenter whose address it takes, so it is destroyed first.
    ZarvelDialogPresenterScope scope{&presenter};
};

TEST_F(BridgeErrorDialog, ATextIsShownAsItStandsUnderTheProductsTitle)
{
    // The percent signs prove that the text is not taken as a format. The code is 0 because only a
    // text was given.
    EXPECT_EQ(ZKvaneErrorDialog::DoAlert("50% of %s done"), 1);
    ASSERT_EQ(presenter.Alerts().size(), 1u);
    EXPECT_EQ(presenter.Alerts()[0].title, "Kalvane 3");
    EXPECT_EQ(presenter.Alerts()[0].description, "50% of %s done");
    EXPECT_EQ(presenter.Alerts()[0].code, 0);
}

TEST_F(BridgeErrorDialog, ACodeIsDescribedByTheStringsTableOrShownAlone)
{
    ZarvelErrorDialogController::SetStringsAnchor(LoadTestBundle());
    struct Case {
        long code;
        const char* description;
    };
    // 1016 has a table entry, whose own percent sign must survive; 16108 has none, so its
    // description stays empty.
    for (const Case& c : {Case{1016, "A file it needs is missing: 100% sure."}, Case{16108, ""}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ZKvaneErrorDialog::DoAlert(c.code), 1);
        ASSERT_FALSE(presenter.Alerts().empty());
        EXPECT_EQ(presenter.Alerts().back().title, "Kalvane 3");
        EXPECT_EQ(presenter.Alerts().back().code, c.code);
        EXPECT_EQ(presenter.Alerts().back().description, c.description);
    }
    EXPECT_EQ(presenter.Alerts().size(), 2u);
}

} // namespace
