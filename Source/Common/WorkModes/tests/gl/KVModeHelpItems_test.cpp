// Every help item of both work modes asks for its document by its key.
#include <gtest/gtest.h>

#include "KVDialogMessages.h"
#include "ProControllerFixture.h"
#include "WizardControllerFixture.h"

namespace {

// One table serves both tests, so a row added here is checked in the wizard and in the
// full-control mode alike. It is built on the first call and lives until the program ends, which
// keeps the returned reference valid.
const std::vector<std::pair<int, std::string>>& HelpItems()
{
    static const std::vector<std::pair<int, std::string>> items = {
        {kMsgHelp, "(STR_HELP_FILENAME)"},
        {kMsgGettingStarted, "(STR_GETTING_STARTED_FILENAME)"},
        {kMsgAdvancedTechniques, "(STR_ADVANCED_TECHNIQUES_FILENAME)"},
        {kMsgHelpLaunch, "(STR_HELP_LAUNCH_FILENAME)"},
        {kMsgHelpUsingWizard, "(STR_HELP_USING_WIZARD_FILENAME)"},
        {kMsgHelpToneControl, "(STR_HELP_TONE_CONTROL_FILENAME)"},
        {kMsgHelpColorControl, "(STR_HELP_COLOR_CONTROL_FILENAME)"},
        {kMsgHelpEpiblendControl, "(STR_HELP_EPIBLEND_CONTROL_FILENAME)"},
        {kMsgHelpDetailControl, "(STR_HELP_DETAIL_CONTROL_FILENAME)"},
        {kMsgHelpBatchProcessing, "(STR_HELP_BATCH_FILENAME)"},
        {kMsgHelpPresets, "(STR_HELP_PRESETS_FILENAME)"},
        {kMsgHelpSmartFilter, "(STR_HELP_SMART_FILTER_FILENAME)"},
        {kMsgHelpLightroom, "(STR_HELP_LIGHTROOM_FILENAME)"},
        {kMsgHelpAperture, "(STR_HELP_APERTURE_FILENAME)"},
    };
    return items;
}

TEST_F(WizardControllerTest, EveryHelpItemAsksForItsDocument)
{
    Start();
    for (const auto& [message, key] : HelpItems()) {
        // Emptied before each message, so that the comparison below demands exactly one request,
        // with this item's key, and not one left from the row before.
        helpKeys.clear();
        EXPECT_EQ(Send(message), 0) << message;
        EXPECT_EQ(helpKeys, std::vector<std::string>{key}) << message;
    }
}

TEST_F(ProControllerTest, EveryHelpItemAsksForItsDocument)
{
    // The same check with the message given straight to the controller; it must answer 0 here too.
    for (const auto& [message, key] : HelpItems()) {
        helpKeys.clear();
        EXPECT_EQ(controller->HandleMessage(message, 0, 0.0), 0) << message;
        EXPECT_EQ(helpKeys, std::vector<std::string>{key}) << message;
    }
}

} // namespace
