// The headless full-control window: its modal run by the window's rules,
// its context menus and its recording controls.
#include <gtest/gtest.h>

#include "KVModeController.h"
#include "KVProMessages.h"
#include "Kalvane_ProDialogHeadless.h"
#include "ZarvelMessageHandler.h"

namespace {

// Answers 1 to the ids it is told to, and keeps every message.
class Recorder : public ZarvelMessageHandler {
public:
    long HandleMessage(int message, long parameter, double) override
    {
        messages.emplace_back(message, parameter);
        return message == answerOneTo ? 1 : 0;
    }
    // With -1 no scripted message is accepted, which the last modal case uses to let the script
    // run out.
    int answerOneTo = -1;
    std::vector<std::pair<int, long>> messages;
};

struct ModalCase {
    int answered;  // the message that answers 1
    int result;
    // The ids the handler must have seen by the end of the run, in order.
    std::vector<int> posted;
};

TEST(Kalvane_ProDialogHeadless, TheModalRunEndsByTheWindowsRules)
{
    // Every case plays the same four-message script, and the run stops at the first message that
    // is answered with 1. Accepting kMsgOK leaves the later two unposted, while declining it lets
    // the run go on. A switch to the wizard also posts kMsgDropperWindowClosed, which is not in
    // the script. When nothing is accepted the result is cancel.
    const ModalCase cases[] = {
        {kMsgOK, kDialogResultOK, {kMsgCursorTimer, kMsgOK}},
        {kMsgWizardMode, kDialogResultSwitchMode, {kMsgCursorTimer, kMsgOK, kMsgWizardMode, kMsgDropperWindowClosed}},
        {kMsgBatch, kDialogResultBatch, {kMsgCursorTimer, kMsgOK, kMsgWizardMode, kMsgBatch}},
        {-1, kDialogResultCancel, {kMsgCursorTimer, kMsgOK, kMsgWizardMode, kMsgBatch}},
    };
    for (const ModalCase& entry : cases) {
        Recorder handler;
        handler.answerOneTo = entry.answered;
        // A new window for each case, so that messages left unplayed by one run cannot leak into
        // the next.
        Kalvane_ProDialogHeadless window;
        window.setEventHandler(&handler);
        for (const int message : {kMsgCursorTimer, kMsgOK, kMsgWizardMode, kMsgBatch})
            window.ScriptMessage(message);
        EXPECT_EQ(window.doModal(), entry.result);
        std::vector<int> posted;
        for (const auto& [message, parameter] : handler.messages)
            posted.push_back(message);
        EXPECT_EQ(posted, entry.posted);
    }
}

TEST(Kalvane_ProDialogHeadless, AMenuChoiceIsPostedOnlyForAnEnabledItem)
{
    Recorder handler;
    Kalvane_ProDialogHeadless window;
    window.setEventHandler(&handler);
    const std::vector<std::string> titles{"Heading", "", "One", "Two"};
    // Flags match titles by index, and 0 means disabled. Item 1 has its flag set and is still
    // refused, because it is the separator.
    const std::vector<int> flags{0, 1, 1, 0};
    // Each popMenuWithItems call uses up one scripted choice, so these five serve the five calls
    // below in turn.
    for (const int choice : {0, 1, 3, -1, 9})
        window.ScriptMenuChoice(choice);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window.popMenuWithItems(titles, &flags), -1) << i;  // disabled, separator, dismissed, none
    window.ScriptMenuChoice(2);
    EXPECT_EQ(window.popMenuWithItems(titles, &flags), 2);
    // A count of one after six menus shows that the five refused choices posted nothing. The
    // message carries the chosen index as its parameter.
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0], (std::pair<int, long>{kMsgPopupMenuItem, 2}));

    // One flag for four titles: item 0 is enabled by it, yet the menu is refused because the lists
    // differ in length. An empty menu is refused as well.
    const std::vector<int> shortFlags{1};
    window.ScriptMenuChoice(0);
    EXPECT_EQ(window.popMenuWithItems(titles, &shortFlags), -1);
    EXPECT_EQ(window.popMenuWithItems({}, nullptr), -1);
    EXPECT_TRUE(window.Called("menu refused"));
}

TEST(Kalvane_ProDialogHeadless, ControlsKeepAndRecordWhatTheyAreGiven)
{
    Kalvane_ProDialogHeadless window;
    ZarvelControl* slider = window.control("ToneBrightnessSlider");
    // Both accessors must lead to the same object, since the test sets values through one and
    // reads them through the other.
    ASSERT_EQ(slider, &window.Control("ToneBrightnessSlider"));
    slider->SetRange(0, 200);
    slider->SetValue(150);
    slider->SetEnabled(false);
    window.control("ToneBrightnessTextBox")->SetText("-12");
    // Text and value are two views of one content: "-12" reads back as a number here, and 150
    // reads back as text below.
    EXPECT_EQ(window.Control("ToneBrightnessTextBox").Value(), -12);
    EXPECT_EQ(window.Control("ToneBrightnessSlider").Text(), "150");
    // The record holds the setters in call order with their arguments, a bool as 0 or 1. Reading
    // Text() just before added no entry.
    EXPECT_EQ(window.Control("ToneBrightnessSlider").Calls(),
              (std::vector<std::string>{"range 0 200", "value 150", "enabled 0"}));
    EXPECT_FALSE(slider->IsEnabled());
}

} // namespace
