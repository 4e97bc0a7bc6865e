/*
 * Checks two lookups that turn a wizard step's zero-based index into resource names. The first
 * test runs a table through KVWizardStepInfoFor, which yields a text key, a number image and a
 * name image. The second asks KVWizardMoreInfoKey for the inspector's key. Text keys follow the
 * index, while the number image drops the steps the user was not shown, so the two can disagree on
 * purpose.
 */
#include "KVWizardStepInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StepCase {
    int step;
    // midStep chooses between the two texts of step 7. The other two flags only lower the number
    // image of later steps: choseAutoColor by four, skipEpiblend by one. Step 9 with both set
    // gives 10 - 4 - 1, so wizardstep5.
    bool midStep, skipEpiblend, choseAutoColor;
    std::string text, number, name;
};

TEST(WizardStepInfo, NumberImagesCountOnlyTheStepsShown)
{
    const StepCase cases[] = {
        {0, false, false, false, "(STR_WIZARD_INFO_STEP_1)", "wizardstep1", "wizstepname_dynamic_range"},
        {1, false, false, true, "(STR_WIZARD_INFO_STEP_2)", "wizardstep2", "wizstepname_auto_color"},
        {2, false, true, true, "(STR_WIZARD_INFO_STEP_3)", "wizardstep3", "wizstepname_brightness"},
        {3, false, false, false, "(STR_WIZARD_INFO_STEP_4)", "wizardstep4", "wizstepname_cast_removal"},
        {6, false, false, false, "(STR_WIZARD_INFO_STEP_7)", "wizardstep7", "wizstepname_cast_removal"},
        {7, true, false, false, "(STR_WIZARD_INFO_STEP_8_0)", "wizardstep8", "wizstepname_epiblend"},
        {7, false, false, false, "(STR_WIZARD_INFO_STEP_8_1)", "wizardstep8", "wizstepname_epiblend"},
        {7, false, true, true, "(STR_WIZARD_INFO_STEP_8_1)", "wizardstep4", "wizstepname_epiblend"},
        {8, false, false, false, "(STR_WIZARD_INFO_STEP_9)", "wizardstep9", "wizstepname_Sharpness"},
        {8, false, false, true, "(STR_WIZARD_INFO_STEP_9)", "wizardstep5", "wizstepname_Sharpness"},
        {8, false, true, false, "(STR_WIZARD_INFO_STEP_9)", "wizardstep8", "wizstepname_Sharpness"},
        {8, false, true, true, "(STR_WIZARD_INFO_STEP_9)", "wizardstep4", "wizstepname_Sharpness"},
        {9, false, false, false, "(STR_WIZARD_INFO_SUMMARY)", "wizardstep10", "wizstepname_summary"},
        {9, false, false, true, "(STR_WIZARD_INFO_SUMMARY)", "wizardstep6", "wizstepname_summary"},
        {9, false, true, false, "(STR_WIZARD_INFO_SUMMARY)", "wizardstep9", "wizstepname_summary"},
        {9, false, true, true, "(STR_WIZARD_INFO_SUMMARY)", "wizardstep5", "wizstepname_summary"},
    };
    for (const StepCase& c : cases) {
        const auto info = KVWizardStepInfoFor(c.step, c.midStep, c.skipEpiblend, c.choseAutoColor);
        // An ASSERT, because the next lines dereference the result; an empty one ends the test
        // here.
        ASSERT_TRUE(info) << c.step;
        EXPECT_EQ(info->textKey, c.text) << c.step;
        EXPECT_EQ(info->numberImage, c.number) << c.step << " skip " << c.skipEpiblend << " auto " << c.choseAutoColor;
        EXPECT_EQ(info->nameImage, c.name) << c.step;
    }
    // Valid indexes run from 0 to 9; one past either end gives an empty result.
    EXPECT_FALSE(KVWizardStepInfoFor(10, false, false, false));
    EXPECT_FALSE(KVWizardStepInfoFor(-1, false, false, false));
}

TEST(WizardStepInfo, InspectorKeysFollowTheStepIndex)
{
    EXPECT_STREQ(KVWizardMoreInfoKey(0, false), "(STR_WIZARD_MOREINFO_STEP_1)");
    // The flag is set here but changes nothing: step 7 is the one with a _0 and a _1 key.
    EXPECT_STREQ(KVWizardMoreInfoKey(6, true), "(STR_WIZARD_MOREINFO_STEP_7)");
    EXPECT_STREQ(KVWizardMoreInfoKey(7, true), "(STR_WIZARD_MOREINFO_STEP_8_0)");
    EXPECT_STREQ(KVWizardMoreInfoKey(7, false), "(STR_WIZARD_MOREINFO_STEP_8_1)");
    EXPECT_STREQ(KVWizardMoreInfoKey(8, false), "(STR_WIZARD_MOREINFO_STEP_9)");
    EXPECT_STREQ(KVWizardMoreInfoKey(9, false), "(STR_WIZARD_MOREINFO_SUMMARY)");
    EXPECT_EQ(KVWizardMoreInfoKey(10, false), nullptr);
}

} // namespace
