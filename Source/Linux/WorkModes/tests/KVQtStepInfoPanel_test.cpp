// The step-description inspector: shown on the first run, remembered when
// hidden, never taking the keyboard, its text following the step.
#include "KVQtStepInfoPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include "KVIdentifiers.h"
#include "KVPreferences.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZarvelStringUtils.h"
#include "support/Outlet.h"
#include "support/TestBundle.h"

namespace {

class StepInfoPanel : public ::testing::Test {
protected:
    // Init follows Create here because it decides whether the panel starts out visible. On failure
    // the null pointer is still returned, so a test can stop with its own assertion.
    std::unique_ptr<KVQtStepInfoPanel> Open()
    {
        std::unique_ptr<KVQtStepInfoPanel> inspector = KVQtStepInfoPanel::Create();
        EXPECT_NE(inspector, nullptr);
        if (inspector)
            inspector->Init();
        return inspector;
    }

    ScopedTestHome home;
    QApplication& application = QtTestApp();
};

TEST_F(StepInfoPanel, ShownOnTheFirstRunAndHiddenNextTimeOnceClosed)
{
    auto first = Open();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsVisible());
    first->Panel().close();  // the user closes the panel
    // The first inspector is destroyed before the setting is read, so the second one can learn of
    // the closing from the stored preference alone.
    first.reset();
    // Starts as true, so the false expected below must have come from the preferences.
    bool stored = true;
    ASSERT_EQ(KVPreferences().getBool(KVPreferences::kDescriptionInspectorVisible, stored), 0);
    EXPECT_FALSE(stored);

    auto second = Open();
    EXPECT_FALSE(second->IsVisible());
    second->Toggle();  // the more-info button
    EXPECT_TRUE(second->IsVisible());
    second->Toggle();
    EXPECT_FALSE(second->IsVisible());
    second->Init();  // only the first call counts
    EXPECT_FALSE(second->IsVisible());
}

TEST_F(StepInfoPanel, TheTextFollowsTheStepAndTheSampledSkinColour)
{
    // Set before the panel opens, so that the expected texts and the panel's own are looked up in
    // the same bundle and language.
    ASSERT_TRUE(UseTestBundleInEnglish());
    const auto text = [](const char* key) {
        return QString::fromStdString(
            ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", key));
    };
    auto inspector = Open();
    ASSERT_NE(inspector, nullptr);
    auto& view = Outlet<QTextBrowser>(inspector->Panel(), "DescriptionView");
    // Steps count from 0 while the text keys count from 1, so step 7 shows a STEP_8 text. The flag
    // picks the ending: true gives _0 and false gives _1.
    inspector->SetupStepMoreInfo(7, true);
    EXPECT_EQ(view.toPlainText(), text("(STR_WIZARD_MOREINFO_STEP_8_0)"));
    inspector->SetupStepMoreInfo(7, false);
    EXPECT_EQ(view.toPlainText(), text("(STR_WIZARD_MOREINFO_STEP_8_1)"));
    // Were the two texts equal, the checks above would pass even if the flag were ignored.
    EXPECT_NE(text("(STR_WIZARD_MOREINFO_STEP_8_0)"), text("(STR_WIZARD_MOREINFO_STEP_8_1)"));
    inspector->SetupStepMoreInfo(10, false);  // no such step: unchanged
    EXPECT_EQ(view.toPlainText(), text("(STR_WIZARD_MOREINFO_STEP_8_1)"));
    SaveWindowArtefact(inspector->Panel());
}

TEST_F(StepInfoPanel, NeverTakesTheKeyboard)
{
    QLineEdit typing;
    typing.show();
    typing.activateWindow();
    typing.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
    auto inspector = Open();
    ASSERT_NE(inspector, nullptr);
    inspector->Show();
    // Gives the window system time to move the focus, had showing the panel caused it.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::focusWidget(), &typing);
    EXPECT_TRUE(inspector->Panel().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The keys go to whatever has the focus at this moment, so the text arriving in the field
    // shows that typing carries on undisturbed.
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    EXPECT_EQ(typing.text(), "ab");
}

} // namespace
