// The full-control controller's message table against the headless window
// and the real model: the ready gate, the answers, the pane controls' text
// ranges and undo rules, the colour sliders' enabling, pane switches and
// the preview's keys.
#include "KVProMessages.h"
#include "gl/ProControllerFixture.h"

namespace {

// Drives one controller, bound to a headless window and a real model, by sending it messages
// through the fixture. A message may change the model's current settings; the controller then
// shows them in the window's controls and decides whether the change becomes an undo step. The
// tests therefore read four things after sending: the answer, the model, the control values and
// the undo count, the last one relative to a count taken at the start. Case tables run their rows
// against the same controller, so state carries over from row to row unless a row resets it.
TEST_F(ProControllerTest, MessagesAreAnsweredOnlyWhileTheControllerHasAReadyWindow)
{
    // Answering 1 to a closing message does not shut the gate: the second one is still answered.
    EXPECT_EQ(Send(kMsgBatch), 1);
    EXPECT_EQ(Send(kMsgWizardMode), 1);
    controller->m_bReady = false;  // as while Init binds or Run prepares the window
    for (const int message : {int{kMsgOK}, int{kMsgBatch}, int{kMsgWizardMode}, int{kMsgToneBrightnessText}})
        EXPECT_EQ(Send(message, 20), 0) << message;
    // An accepted text entry answers 0 as well, so the answers above cannot show that the
    // brightness entry of 20 was dropped; the unchanged model does. In the same way the write
    // count shows that OK applied nothing.
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 0);
    EXPECT_EQ(writes, 0);

    // With an empty window factory, one controller covers both a message that arrives before Init
    // and an Init that has to fail.
    KVProDialogController fresh(nullptr, {});
    fresh.SetModel(&model);
    EXPECT_EQ(fresh.HandleMessage(kMsgBatch, 0, 0.0), 0);  // no window yet
    EXPECT_EQ(fresh.Init(), 1002);                          // and none can be made
}

// A message, the parameter sent with it and the answer it must give.
struct ProAnswer {
    int message;
    long parameter;
    long expected;
};

TEST_F(ProControllerTest, OnlyTheClosingMessagesAndUsedKeysAnswerOne)
{
    // Only the answer is compared here, so a 0 covers both a message that was handled and one that
    // was ignored.
    const ProAnswer answers[] = {
        {kMsgBatch, 0, 1},          {kMsgWizardMode, 0, 1},       {kMsgAbout, 0, 0},
        {kMsgCheckForUpdates, 0, 0}, {11, 0, 0},                   {31, 0, 0},
        {103, 0, 0},                {138, 0, 0},                  {10012, 0, 0},
        {kMsgDescriptionInspector, 0, 0}, {kMsgSnapshot, 0, 0},
        {kZarvelMsgPreviewKeyDown, 'x', 0},                       {kZarvelMsgPreviewKeyDown, 'h', 1},
        {kZarvelMsgPreviewKeyDown, kZarvelKeyEnter, 0},           {kZarvelMsgPreviewKeyDown, kZarvelKeyRightArrow, 1},
    };
    for (const ProAnswer& answer : answers)
        EXPECT_EQ(Send(answer.message, answer.parameter), answer.expected) << answer.message;
    // Both messages answer 0, so the window's record of calls is the proof that they were carried
    // out.
    EXPECT_TRUE(window->Called("about"));
    EXPECT_TRUE(window->Called("checkUpdate user"));
}

// One text entry. A null outlet means that no field is compared and only the model is checked for
// a change.
struct TextCase {
    const char* name;
    int message;
    long parameter;
    const char* textOutlet;  // the field shown again on a refusal
    bool accepted;
};

TEST_F(ProControllerTest, TextEntriesOutsideTheirRangeChangeNothingAndShowTheStoredValue)
{
    // The accepted flag is tested as a difference in the model, so an accepted row must carry a
    // value other than the one already stored. Accepted values stay in the model for the rows
    // after them.
    const TextCase cases[] = {
        {"strength 101", kMsgToneDREStrengthText, 101, "ToneDREStrengthTextBox", false},
        {"strength 40", kMsgToneDREStrengthText, 40, "ToneDREStrengthTextBox", true},
        {"red -1", kMsgColorRedText, -1, "ColorRedTextBox", false},
        {"brightness -101", kMsgToneBrightnessText, -101, "ToneBrightnessTextBox", false},
        {"brightness -30", kMsgToneBrightnessText, -30, "ToneBrightnessTextBox", true},
        {"cyan 31", kMsgColorCyanText, 31, "ColorCyanTextBox", false},
        {"vibrance -100", kMsgColorVibranceText, -100, "ColorVibranceTextBox", true},
        {"sharpen 301", kMsgDetailSharpenText, 301, "DetailSharpenTextBox", false},
        {"hue 0", kMsgEpiblendHueText, 0, nullptr, false},
        {"hue 200", kMsgEpiblendHueText, 200, nullptr, false},
    };
    // Changing the vibrance and setting it back to 0 makes the controller fill the fields, so the
    // stored texts read in the loop are the model's values and not those of fields never shown.
    Send(kMsgColorVibranceText, 1);  // every pane shows the model
    Send(kMsgColorVibranceText, 0);
    for (const TextCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        const ProStateData before = model.mCurrentPreviewData;
        std::string stored;
        if (entry.textOutlet != nullptr) {
            stored = Control(entry.textOutlet).Text();
            // The placeholder makes a refusal visible: if the controller left the field alone, it
            // would still read "typed" instead of the stored text.
            Control(entry.textOutlet).SetText("typed");
        }
        // Accepted and refused entries both answer 0. Strength 40 must change the model and leave
        // "40" in its field, while strength 101 must leave the model as it was and bring the old
        // text back.
        EXPECT_EQ(Send(entry.message, entry.parameter), 0);
        EXPECT_EQ(model.mCurrentPreviewData != before, entry.accepted);
        if (entry.textOutlet != nullptr) {
            EXPECT_EQ(Control(entry.textOutlet).Text(), entry.accepted ? std::to_string(entry.parameter) : stored);
        }
    }
}

// Red and cyan, green and magenta, and blue and yellow are each stored as one signed number. Cyan
// 10 is red -10, so the red slider reads 0 and the cyan one 10.
TEST_F(ProControllerTest, OpponentColoursShareOneSignedAmount)
{
    Send(kMsgColorCyanSlider, 10);
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mRedAmount, -10);
    EXPECT_EQ(Control("ColorRedSlider").Value(), 0);
    EXPECT_EQ(Control("ColorCyanSlider").Value(), 10);
    EXPECT_EQ(Control("ColorCyanTextBox").Text(), "10");

    // The order is red, green, blue, cyan, magenta, yellow. Index 3 therefore gives red -4, index
    // 1 green 7 and index 5 blue -9.
    const int32_t amounts[6] = {0, 7, 0, 4, 0, 9};  // cyan 4, green 7, yellow 9
    // The integer parameter carries the address of the array, so the array has to stay alive until
    // the call returns.
    Send(kMsgColorPreviewControlValue, reinterpret_cast<long>(amounts), 1.0);
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mRedAmount, -4);
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mGreenAmount, 7);
    EXPECT_EQ(model.mCurrentPreviewData.mColorData.mBlueAmount, -9);
    EXPECT_EQ(Send(kMsgColorPreviewControlValue, 0, 1.0), 0);  // no record: nothing
}

TEST_F(ProControllerTest, ADiscreteChangeRecordsOnceAndOnlyWhenItChangedTheModel)
{
    // Both flags are forced off first, so that switching them on is a real change whatever the
    // defaults are.
    model.mCurrentPreviewData.mToneData.m_bDravikEnabled = false;
    model.mCurrentPreviewData.mColorData.mAutoCastRemoval = false;
    const size_t start = model.undoCount();
    Send(kMsgToneDRECheckBox, 1);
    EXPECT_EQ(model.undoCount(), start + 1);
    EXPECT_EQ(Control("ToneDynamicRangeEnhanceCheckBox").Value(), 1);
    Send(kMsgToneDRECheckBox, 2);  // unchanged: still on
    EXPECT_EQ(model.undoCount(), start + 1);
    Send(kMsgColorAutoCastCheckBox, -1);  // any non-zero state is on
    EXPECT_TRUE(model.mCurrentPreviewData.mColorData.mAutoCastRemoval);
    EXPECT_EQ(model.undoCount(), start + 2);
    Send(kMsgToneAuto);  // auto answers a change
    EXPECT_EQ(model.undoCount(), start + 3);
}

// Moves change the model and the text field at once, but the undo step waits for the release,
// which adds one only if something moved since the last one.
TEST_F(ProControllerTest, ASliderRecordsOnceAtItsRelease)
{
    const size_t start = model.undoCount();
    // Slider positions are offset by 100 from the signed amount: 150 stands for brightness 50 and
    // 160 for 60.
    Send(kMsgToneBrightnessSlider, 150);
    Send(kMsgToneBrightnessSlider, 160);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 60);
    EXPECT_EQ(Control("ToneBrightnessTextBox").Text(), "60");
    EXPECT_EQ(model.undoCount(), start);
    Send(kMsgSliderMouseUp);
    EXPECT_EQ(model.undoCount(), start + 1);
    Send(kMsgSliderMouseUp);  // nothing moved since
    EXPECT_EQ(model.undoCount(), start + 1);
}

TEST_F(ProControllerTest, APreviewControlDragRecordsOnceAtItsEnd)
{
    const size_t start = model.undoCount();
    // The brightness goes through 3, 6, 9, 12 and 15. It is the same message as a typed entry; the
    // third argument of 1.0 marks a value still being dragged, which changes the model without
    // recording it.
    for (long value = 1; value <= 5; ++value)
        Send(kMsgToneBrightnessText, value * 3, 1.0);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 15);
    EXPECT_EQ(model.undoCount(), start);
    Send(kMsgTonePreviewControlDone);
    EXPECT_EQ(model.undoCount(), start + 1);
    Send(kMsgToneBrightnessText, 20);  // typed: a final value records at once
    EXPECT_EQ(model.undoCount(), start + 2);
}

// Points are given as vertical, then horizontal. The second drag event still lies 10 above the
// press point and counts that distance again, so brightness ends at 10 + 10 = 20, while contrast
// gets its 3 once.
TEST_F(ProControllerTest, ASelectToolDragOnThePreviewRecordsOnceAtTheRelease)
{
    static_cast<void>(controller->PreviewView().RefreshFromModel());
    Send(kMsgSelectTool);
    const size_t start = model.undoCount();
    SendMouse(kZarvelMsgPreviewMouseDown, {150, 200});
    SendMouse(kZarvelMsgPreviewMouseDragged, {140, 200});  // 10 up: brightness +10
    SendMouse(kZarvelMsgPreviewMouseDragged, {140, 203});  // and 3 right: contrast +3
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 20);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mContrast, 3);
    EXPECT_EQ(model.undoCount(), start);
    SendMouse(kZarvelMsgPreviewMouseUp, {140, 203});
    EXPECT_EQ(model.undoCount(), start + 1);
}

// Signed amounts and the letters of the sliders that must be enabled for them; a letter left out
// means that slider must be disabled.
struct SextantCase {
    int red, green, blue;  // signed amounts
    const char* enabled;   // of R G B C M Y
};

TEST_F(ProControllerTest, TheColourAmountsChooseWhichOpponentSlidersMayMove)
{
    // Around the colour circle the order is red, yellow, green, cyan, blue, magenta. One amount
    // leaves its own slider and its two neighbours: red 10 gives R, M and Y. Two neighbouring
    // amounts leave just that pair: red 10 with green -5 is red and magenta, so R and M.
    const SextantCase cases[] = {
        {0, 0, 0, "RGBCMY"}, {10, 0, 0, "RMY"},  {0, 10, 0, "GCY"},  {0, 0, 10, "BCM"}, {-10, 0, 0, "GBC"},
        {0, -10, 0, "RBM"},  {0, 0, -10, "RGY"}, {10, -5, 0, "RM"},  {0, -5, 5, "BM"},  {-5, 0, 5, "BC"},
        {-5, 5, 0, "GC"},    {0, 5, -5, "GY"},   {5, 0, -5, "RY"},   {10, 10, 0, ""},   {10, -5, -5, ""},
    };
    // The sliders must stay in the order of the letters below, because one index picks from both.
    const char* sliders[6] = {"ColorRedSlider",  "ColorGreenSlider",   "ColorBlueSlider",
                              "ColorCyanSlider", "ColorMagentaSlider", "ColorYellowSlider"};
    for (const SextantCase& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.red) + "," + std::to_string(entry.green) + "," + std::to_string(entry.blue));
        // Splits each signed amount into its two opponents. The row 10, -5, 0 becomes red 10 and
        // magenta 5, with the other four at 0.
        const int32_t amounts[6] = {std::max(entry.red, 0),  std::max(entry.green, 0),  std::max(entry.blue, 0),
                                    std::max(-entry.red, 0), std::max(-entry.green, 0), std::max(-entry.blue, 0)};
        // Starts each row from neutral colours, so its result does not depend on the row before.
        Send(kMsgColorReset);
        Send(kMsgColorPreviewControlValue, reinterpret_cast<long>(amounts), 1.0);
        Send(kMsgRefreshUndoRedoMenu);
        Send(kMsgColorVibranceText, 1);  // any change shows every pane again
        Send(kMsgColorVibranceText, 0);
        const std::string letters = "RGBCMY";
        for (size_t i = 0; i < 6; ++i) {
            const bool expected = std::string(entry.enabled).find(letters[i]) != std::string::npos;
            EXPECT_EQ(Control(sliders[i]).IsEnabled(), expected) << letters[i];
        }
    }
}

TEST_F(ProControllerTest, SwitchingPanesChoosesViewAndTool)
{
    static_cast<void>(controller->PreviewView().RefreshFromModel());
    // Starts from the single view, so that the side-by-side view found below must come from the
    // pane switch.
    model.m_viewMode = Controller::kViewModeSingle;
    Send(kMsgEpiblendMode);
    EXPECT_EQ(model.mActivePane, KVProDialogModel::kPaneEpiblend);
    EXPECT_EQ(model.m_viewMode, Controller::kViewModeSideBySideHoriz);
    EXPECT_EQ(model.m_tool, Controller::kToolSkinDropper);  // no skin colour sampled yet
    EXPECT_TRUE(window->ReadoutShown());
    EXPECT_EQ(Control("EpiblendDropperButton").Value(), 1);
    EXPECT_EQ(Control("InstructionsLabel").Text(), "(STR_PRO_INFO_EPIBLEND)");

    Send(kMsgToneMode);  // the skin dropper stays only in its pane
    EXPECT_EQ(model.m_tool, Controller::kToolPan);
    EXPECT_FALSE(window->ReadoutShown());

    // Entering the detail pane also sets the zoom to actual size, one image pixel to one screen
    // pixel, hence a magnification of 1.
    Send(kMsgDetailMode);
    EXPECT_EQ(model.m_zoomStop, Controller::kZoomStopActual);
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), 1.0f);
}

// The tool before is written straight into the model, and the answer is 1 when the key was used.
struct ProKeyCase {
    long character;
    int toolBefore;
    long answer;
    int toolAfter;
};

TEST_F(ProControllerTest, KeysChooseToolsAndTheSpaceBarLendsTheHand)
{
    // The tool before differs from the one a tool key would choose, so a wrong switch shows. For
    // example, 0x017A has the low byte 0x7A, which is 'z'; a key code cut to one byte would turn
    // pan into zoom.
    const ProKeyCase cases[] = {
        {'z', Controller::kToolPan, 1, Controller::kToolZoom},
        {'Z', Controller::kToolPan, 1, Controller::kToolZoom},
        {'h', Controller::kToolZoom, 1, Controller::kToolPan},
        {'V', Controller::kToolPan, 1, Controller::kToolSelect},
        {' ', Controller::kToolZoom, 1, Controller::kToolPan},
        {'q', Controller::kToolSelect, 0, Controller::kToolSelect},
        {kZarvelKeyEnter, Controller::kToolZoom, 0, Controller::kToolZoom},
        // Letters outside ASCII whose low byte is a tool key, the space or
        // an arrow: none of them switches a tool.
        {0x017A, Controller::kToolPan, 0, Controller::kToolPan},
        {0x0168, Controller::kToolZoom, 0, Controller::kToolZoom},
        {0x0456, Controller::kToolPan, 0, Controller::kToolPan},
        {0x0120, Controller::kToolZoom, 0, Controller::kToolZoom},
        {0x0103, Controller::kToolSelect, 0, Controller::kToolSelect},
    };
    for (const ProKeyCase& key : cases) {
        model.m_tool = key.toolBefore;
        EXPECT_EQ(Send(kZarvelMsgPreviewKeyDown, key.character), key.answer) << key.character;
        EXPECT_EQ(model.m_tool, key.toolAfter) << key.character;
    }
    // Space held with the zoom tool: the hand, then the zoom tool back.
    model.m_tool = Controller::kToolZoom;
    Send(kZarvelMsgPreviewKeyDown, ' ');
    // The repeat arrives while the hand is already lent. Were it to store the current tool again,
    // the release would give back the hand instead of the zoom tool.
    Send(kZarvelMsgPreviewKeyDown, ' ');  // the key repeats
    Send(kZarvelMsgPreviewKeyUp, ' ');
    EXPECT_EQ(model.m_tool, Controller::kToolZoom);
    EXPECT_EQ(Control("ZoomModeButton").Value(), 1);
    // A release without a press keeps the tool in hand.
    model.m_tool = Controller::kToolSelect;
    Send(kZarvelMsgPreviewKeyUp, ' ');
    EXPECT_EQ(model.m_tool, Controller::kToolSelect);
    // A letter whose low byte is the space's leaves the tool as it is on
    // release too.
    model.m_tool = Controller::kToolZoom;
    Send(kZarvelMsgPreviewKeyDown, ' ');
    Send(kZarvelMsgPreviewKeyUp, 0x0120);
    EXPECT_EQ(model.m_tool, Controller::kToolPan);
    // Ends the hold with the real space key, so that the steps below start with no key down.
    Send(kZarvelMsgPreviewKeyUp, ' ');
    // Slash toggles the preview; a letter whose low byte is the slash's
    // does not.
    Send(kZarvelMsgPreviewKeyDown, 0x012F);
    // The low byte of 0x012F is 0x2F, the slash. This expectation also relies on the preview being
    // shown by default.
    EXPECT_TRUE(model.mShowPreview);
    Send(kZarvelMsgPreviewKeyDown, '/');
    EXPECT_FALSE(model.mShowPreview);
    EXPECT_EQ(Control("ShowPreviewCheckBox").Value(), 0);
}

// Up adds 1 to brightness and left takes 1 from contrast. Two presses of the same arrow are not
// merged, so three keys make three steps.
TEST_F(ProControllerTest, EachArrowKeyThatChangesAValueIsItsOwnUndoStep)
{
    const size_t start = model.undoCount();
    Send(kZarvelMsgPreviewKeyDown, kZarvelKeyUpArrow);
    Send(kZarvelMsgPreviewKeyDown, kZarvelKeyUpArrow);
    Send(kZarvelMsgPreviewKeyDown, kZarvelKeyLeftArrow);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 2);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mContrast, -1);
    EXPECT_EQ(model.undoCount(), start + 3);
    // Written past the controller, so reaching the limit adds no undo step of its own and the
    // count stays comparable.
    model.mCurrentPreviewData.mToneData.mBrightness = 100;
    Send(kZarvelMsgPreviewKeyDown, kZarvelKeyUpArrow);  // at the limit: no change, no step
    EXPECT_EQ(model.undoCount(), start + 3);
    // Letters whose low byte is an arrow's change nothing.
    for (long letter : {0x0100L, 0x0101L, 0x0102L, 0x0103L})
        EXPECT_EQ(Send(kZarvelMsgPreviewKeyDown, letter), 0) << letter;
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mContrast, -1);
    EXPECT_EQ(model.undoCount(), start + 3);
}

} // namespace

namespace {

// Each preview control must show what the model holds, whether the value came from a text entry, a
// key or a direct write followed by a message.
TEST_F(ProControllerTest, ThePreviewControlsFollowTheModelAndTheColourOneTakesArrowKeys)
{
    Send(kMsgToneBrightnessText, 30);
    Send(kMsgToneContrastText, -20);
    EXPECT_DOUBLE_EQ(controller->ToneControl().BrightnessStrip().Value().Value(), 30.0);
    EXPECT_DOUBLE_EQ(controller->ToneControl().ContrastStrip().Value().Value(), -20.0);

    Send(kMsgColorMode);
    Send(kMsgColorRedText, 10);
    EXPECT_EQ(controller->ColorControl().Colors().red, 10);
    const size_t start = model.undoCount();
    // Pushing the setting across the colour map by key moves the amounts
    // through the control's own message, one undo step per key.
    for (int i = 0; i < 6; ++i)
        Send(kZarvelMsgPreviewKeyDown, kZarvelKeyDownArrow);
    EXPECT_LT(model.mCurrentPreviewData.mColorData.mRedAmount, 10);
    // The control holds the colours as separate amounts that are not negative, so a red amount
    // below 0 in the model must read as red 0 here.
    EXPECT_EQ(controller->ColorControl().Colors().red, std::max(model.mCurrentPreviewData.mColorData.mRedAmount, 0));
    // A key press need not change the rounded amounts, so six presses may record fewer than six
    // steps, but at least one.
    EXPECT_GT(model.undoCount(), start);
    EXPECT_LE(model.undoCount(), start + 6);

    Send(kMsgDetailMode);
    Send(kMsgDetailSharpenText, 120);
    EXPECT_DOUBLE_EQ(controller->DetailControl().SharpenStrip().Value().Value(), 120.0);
    Send(kMsgEpiblendMode);
    EXPECT_FALSE(controller->EpiblendControl().IsEnabled());  // no skin colour sampled
    model.mCurrentPreviewData.mEpiblendData.mValidEpiblendData = true;  // as after a sample
    model.mCurrentPreviewData.mEpiblendData.mHue = 12;
    // The skin data above was written straight into the model, which tells no control about it.
    // This entry makes the controller show the model again and so enables the control.
    Send(kMsgEpiblendFadeText, 40);
    EXPECT_TRUE(controller->EpiblendControl().IsEnabled());
    EXPECT_DOUBLE_EQ(controller->EpiblendControl().HueStrip().Value().Value(),
                     model.mCurrentPreviewData.mEpiblendData.mHue);
}

} // namespace
