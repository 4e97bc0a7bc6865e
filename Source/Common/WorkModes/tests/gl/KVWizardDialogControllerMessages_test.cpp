// The guided controller's message table against the headless window and
// the real model: the ready gate, the answers and the ids it ignores, the
// tools and keys, picks, the step slider, stepping back and forth, undo
// and redo, the skin dropper, zoom and the cursor.
#include <cstdint>

#include "KVPreviewPointer.h"
#include "gl/WizardControllerFixture.h"

namespace {

TEST_F(WizardControllerTest, MessagesAreAnsweredOnlyWhileTheControllerIsReadyWithAWindow)
{
    Start();
    // The flag is cleared directly, with window and model in place, so the flag alone can be the
    // reason for the answers of 0.
    controller->m_bReady = false; // as while Init binds or Run prepares the window
    for (const int message : {int{kMsgOK}, int{kMsgGoPro}, int{kMsgNextStep}, int{kMsgPanTool}})
        EXPECT_EQ(Send(message), 0) << message;
    EXPECT_EQ(Click(kLeftPoint), 0);
    // The answers alone would not show a message that was carried out and still answered 0, so the
    // step, the tool and the written image are checked too.
    EXPECT_EQ(Step(), kWizardStepDynamicRange);
    EXPECT_EQ(model->m_tool, Controller::kToolSelect);
    EXPECT_FALSE(written);

    // An empty factory gives the controller no way to make a window: messages are answered with 0
    // before Init, and Init itself fails with 1002.
    KVWizardDialogController fresh(nullptr, {});
    fresh.SetModel(model.get());
    EXPECT_EQ(fresh.HandleMessage(kMsgGoPro, 0, 0.0), 0); // no window yet
    EXPECT_EQ(fresh.Init(), 1002);                        // and none can be made
}

struct WizardAnswer {
    int message;
    long expected;
    const char* call; // what the window was asked, or null
};

TEST_F(WizardControllerTest, OnlyApplyAndTheSwitchAnswerOneAndTheCommandsReachTheWindow)
{
    Start();
    // Apply stands last because it hides the window and writes the render. The mode switch can
    // stand first: outside Run its answer of 1 does not stop the messages after it from being
    // handled.
    const WizardAnswer answers[] = {
        {kMsgGoPro, 1, nullptr},
        {kMsgAbout, 0, "about"},
        {kMsgCheckForUpdates, 0, "checkUpdate user"},
        {kMsgPreferences, 0, "preferences"},
        {kMsgMoreInfo, 0, "inspector hidden"},
        {kMsgWindowBecameMain, 0, "inspector init"},
        {kZarvelMsgPreviewReshape, 0, "resetPreviewTrackingRect"},
        {kZarvelMsgPreviewDraw, 0, nullptr},
        {kMsgOK, 1, "hideWindow"},
    };
    for (const WizardAnswer& answer : answers) {
        EXPECT_EQ(Send(answer.message), answer.expected) << answer.message;
        if (answer.call != nullptr) {
            EXPECT_TRUE(window->Called(answer.call)) << answer.call;
        }
    }
    EXPECT_TRUE(written); // the apply wrote the render
}

TEST_F(WizardControllerTest, IdsTheGuidedModeDoesNotHandleChangeNothing)
{
    Start();
    const std::vector<std::string> before = window->Calls();
    const uint32_t keys = model->stepKeys[0];
    // Each id is sent with the value 3, so a handler that takes a value would have one to act on
    // and would show in the state compared below.
    for (const int message :
         {18, 19, 20, 21, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 63, 79, 87, 88, 10009, 10012, 4711})
        EXPECT_EQ(Send(message, 3), 0) << message;
    // The full list of calls is compared, so any request to the window would be noticed, not just
    // an expected one.
    EXPECT_EQ(window->Calls(), before);
    EXPECT_EQ(Step(), kWizardStepDynamicRange);
    EXPECT_EQ(model->stepKeys[0], keys);
    EXPECT_EQ(model->m_tool, Controller::kToolSelect);
    EXPECT_EQ(model->m_viewMode, Controller::kViewModeSideBySide);
    // One state is what Start itself records.
    EXPECT_EQ(model->undoCount(), 1u);
}

TEST_F(WizardControllerTest, ToolMessagesSetTheToolAndTheToolbarFollowsIt)
{
    Start();
    const struct {
        int message;
        int tool;
    } tools[] = {{kMsgZoomTool, Controller::kToolZoom},
                 {kMsgPanTool, Controller::kToolPan},
                 {kMsgDropperTool, Controller::kToolDropper},
                 {kMsgSelectTool, Controller::kToolSelect}};
    for (const auto& tool : tools) {
        EXPECT_EQ(Send(tool.message), 0);
        EXPECT_EQ(model->m_tool, tool.tool) << tool.message;
    }
    Send(kMsgPanTool);
    Send(kMsgToolButtonUp);
    // Of the visible cells, the one belonging to the model's tool is on and the others are off.
    EXPECT_EQ(Control("PanModeButton").Value(), 1);
    EXPECT_EQ(Control("SelectModeButton").Value(), 0);
    EXPECT_EQ(Control("ZoomModeButton").Value(), 0);
    // Away from the skin step the dropper cell is hidden and disabled.
    EXPECT_TRUE(Control("DropperModeButton").IsHidden());
    EXPECT_FALSE(Control("DropperModeButton").IsEnabled());
}

struct WizardKeyCase {
    long character;
    long consumed;
    int tool; // after the key, from the select tool
};

TEST_F(WizardControllerTest, KeysSwitchToolsByTheirWholeCode)
{
    Start();
    // The last four rows would pass for tool keys if the code were cut to one byte: 0x0168 ends in
    // 0x68, which is h, 0x017A in z, 0x0120 in the space and 0x0256 in V. For v, V and 0x0256 the
    // tool is the select tool either way, so there the consumed value makes the difference.
    const WizardKeyCase keys[] = {
        {'h', 1, Controller::kToolPan},
        {'H', 1, Controller::kToolPan},
        {'z', 1, Controller::kToolZoom},
        {'Z', 1, Controller::kToolZoom},
        {'v', 1, Controller::kToolSelect},
        {'V', 1, Controller::kToolSelect},
        {'x', 0, Controller::kToolSelect},
        {' ', 1, Controller::kToolPan},
        // Characters whose low byte is a tool's letter or the space.
        {0x0168, 0, Controller::kToolSelect},
        {0x017A, 0, Controller::kToolSelect},
        {0x0120, 0, Controller::kToolSelect},
        {0x0256, 0, Controller::kToolSelect},
    };
    for (const WizardKeyCase& key : keys) {
        // Every row starts from the select tool, since the row before may have switched it.
        model->m_tool = Controller::kToolSelect;
        EXPECT_EQ(Send(kZarvelMsgPreviewKeyDown, key.character), key.consumed) << key.character;
        EXPECT_EQ(model->m_tool, key.tool) << key.character;
        EXPECT_EQ(Control("SelectModeButton").Value(), key.tool == Controller::kToolSelect ? 1 : 0) << key.character;
        // The release ends the pan tool lent by the space bar, so no saved tool is carried into
        // the next row.
        Send(kZarvelMsgPreviewKeyUp, key.character);
    }
}

TEST_F(WizardControllerTest, TheSpaceBarLendsThePanToolUntilItIsReleased)
{
    Start();
    model->m_tool = Controller::kToolSelect;
    EXPECT_EQ(Send(kZarvelMsgPreviewKeyDown, ' '), 1);
    // If the repeat saved the tool again it would save the pan tool, and the release would no
    // longer bring back the select tool.
    EXPECT_EQ(Send(kZarvelMsgPreviewKeyDown, ' '), 1); // key repeat keeps the first saved tool
    EXPECT_EQ(model->m_tool, Controller::kToolPan);
    EXPECT_EQ(Send(kZarvelMsgPreviewKeyUp, ' '), 0);
    EXPECT_EQ(model->m_tool, Controller::kToolSelect);

    model->m_tool = Controller::kToolPan;
    EXPECT_EQ(Send(kZarvelMsgPreviewKeyDown, ' '), 1); // consumed, nothing saved
    Send(kZarvelMsgPreviewKeyUp, ' ');
    EXPECT_EQ(model->m_tool, Controller::kToolPan);
}

TEST_F(WizardControllerTest, APickCommitsTheSideMovesOnAndRecordsOneUndoState)
{
    Start();
    EXPECT_EQ(Click(kGapPoint), 0); // between the viewports: nothing
    EXPECT_EQ(Step(), kWizardStepDynamicRange);
    // The count is still the one state from Start, so a click in the gap leaves no undo state
    // behind.
    EXPECT_EQ(model->undoCount(), 1u);
    EXPECT_FALSE(window->Called("click"));

    EXPECT_EQ(Click(kRightPoint), 0);
    EXPECT_EQ(Step(), kWizardStepAutoColor);
    // Bit 0 belongs to step 0, the dynamic range step just left; a set bit means that the right
    // side was picked.
    EXPECT_EQ(model->choiceBits & 1u, 1u); // the right side
    EXPECT_EQ(model->undoCount(), 2u);
    EXPECT_TRUE(window->Called("click"));
    EXPECT_EQ(window->Step(), kWizardStepAutoColor);
    // The automatic-colour step: no slider, Apply enabled; undo possible.
    EXPECT_TRUE(Control("StepSlider").IsHidden());
    EXPECT_TRUE(Control("mLessLabel").IsHidden());
    EXPECT_TRUE(Control("ApplyButton").IsEnabled());
    EXPECT_TRUE(Control("PrevStepButton").IsEnabled());
    // There is nothing to go forward to yet: the button is enabled only after a step back, as the
    // test of stepping shows.
    EXPECT_FALSE(Control("NextStepButton").IsEnabled());
    EXPECT_EQ(window->UndoItemTitle(), "undo");
    EXPECT_TRUE(window->UndoItemEnabled());

    Click(kLeftPoint);
    // A left pick declines the automatic colour and still moves on. The brightness step brings the
    // slider back with its own range, 0 to 5, and a starting key of 1, and Apply is disabled
    // again.
    EXPECT_EQ(Step(), kWizardStepBrightness);
    EXPECT_FALSE(Control("StepSlider").IsHidden());
    EXPECT_EQ(Control("StepSlider").Minimum(), 0);
    EXPECT_EQ(Control("StepSlider").Maximum(), 5);
    EXPECT_EQ(Control("StepSlider").Value(), 1);
    EXPECT_FALSE(Control("ApplyButton").IsEnabled());
}

TEST_F(WizardControllerTest, TheSliderRecordsOnlyANewKey)
{
    Start();
    const size_t recorded = model->undoCount();
    // Sending the key the step already has must not record a state, or undo would have steps
    // without a visible effect.
    Send(kMsgStepSliderChanged, static_cast<long>(model->stepKeys[0]));
    EXPECT_EQ(model->undoCount(), recorded);
    Send(kMsgStepSliderChanged, 4);
    EXPECT_EQ(model->stepKeys[0], 4u);
    EXPECT_EQ(model->undoCount(), recorded + 1);
    EXPECT_EQ(Control("StepSlider").Value(), 4);
}

TEST_F(WizardControllerTest, BackForwardUndoAndRedoWalkTheSteps)
{
    Start();
    Click(kLeftPoint);
    Click(kLeftPoint);
    ASSERT_EQ(Step(), kWizardStepBrightness);

    // Going back shows the step whole: the fit, the picture sent home.
    Send(kMsgZoomStopChanged, kZoomStopHalf);
    ASSERT_FLOAT_EQ(controller->PreviewView().Magnification(), 0.5f);
    Send(kMsgPreviousStep);
    EXPECT_EQ(Step(), kWizardStepAutoColor);
    EXPECT_EQ(model->m_viewMode, Controller::kViewModeSideBySide);
    EXPECT_EQ(model->m_zoomStop, kZoomStopFit);
    // Magnification and centre are noted right after the step back and then compared with what an
    // explicit fit gives. Nothing should move, whatever the size of the pane and the picture.
    const float back = controller->PreviewView().Magnification();
    VPoint backCenter{};
    controller->PreviewView().GetImageCenter(&backCenter);
    Send(kMsgFitToScreen);
    EXPECT_FLOAT_EQ(back, controller->PreviewView().Magnification()) << "the fit, not the half the user chose";
    VPoint fitCenter{};
    controller->PreviewView().GetImageCenter(&fitCenter);
    EXPECT_EQ(backCenter.h, fitCenter.h);
    EXPECT_EQ(backCenter.v, fitCenter.v);
    EXPECT_TRUE(Control("NextStepButton").IsEnabled());
    Send(kMsgNextStep);
    EXPECT_EQ(Step(), kWizardStepBrightness);

    // Undo takes back the forward step; redo brings it again; the toggle
    // does the one that is possible. None records a state.
    const size_t recorded = model->undoCount();
    Send(kMsgUndo);
    EXPECT_EQ(Step(), kWizardStepAutoColor);
    EXPECT_EQ(window->UndoItemTitle(), "redo");
    // The first undo used up the one level there is, so this message must be ignored instead of
    // going back to step 0.
    Send(kMsgUndo); // only one step can be undone
    EXPECT_EQ(Step(), kWizardStepAutoColor);
    Send(kMsgRedo);
    EXPECT_EQ(Step(), kWizardStepBrightness);
    EXPECT_EQ(window->UndoItemTitle(), "undo");
    // The redo just before makes undo the possible one, so the toggle goes back first and the
    // second toggle forward.
    Send(kMsgUndoRedo);
    EXPECT_EQ(Step(), kWizardStepAutoColor);
    Send(kMsgUndoRedo);
    EXPECT_EQ(Step(), kWizardStepBrightness);
    EXPECT_EQ(model->undoCount(), recorded);

    // Reset all records nothing, selects and restarts at step 0.
    model->m_tool = Controller::kToolPan;
    Send(kMsgResetAll);
    EXPECT_EQ(Step(), kWizardStepDynamicRange);
    EXPECT_EQ(model->m_tool, Controller::kToolSelect);
    // The count is 0 and not the 1 that Start leaves: the restarted first step is not recorded as
    // a state.
    EXPECT_EQ(model->undoCount(), 0u);
}

TEST_F(WizardControllerTest, GoingBackToTheSharpnessStepZoomsToActualPixelsAgain)
{
    Start();
    // Seven picks lead from step 0 to step 7. The second one has to be left: the right side there
    // is the automatic colour, which drops the cast steps and would shorten the way.
    for (const VPoint point : {kLeftPoint, kLeftPoint, kRightPoint, kLeftPoint, kRightPoint, kLeftPoint, kRightPoint})
        Click(point);
    ASSERT_EQ(Step(), kWizardStepEpiblend);
    Click(kSinglePoint); // the skin sample
    // The click before took the sample and stayed on the step; this one picks a side and moves on
    // to the sharpness step.
    Click(kRightPoint);
    ASSERT_EQ(Step(), kWizardStepSharpness);
    Click(kRightPoint);
    ASSERT_EQ(Step(), kWizardStepSummary);
    // At half size, a magnification of 1 after the step back can only come from the step itself,
    // not from a zoom left over. The other steps go back to the fit instead.
    Send(kMsgZoomStopChanged, kZoomStopHalf);
    Send(kMsgPreviousStep);
    EXPECT_EQ(Step(), kWizardStepSharpness);
    EXPECT_EQ(model->m_zoomStop, kZoomStopActual);
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), 1.0f);
}

TEST_F(WizardControllerTest, TheSkinStepSamplesWithTheDropperOnTheOneImageView)
{
    Start();
    Click(kLeftPoint);  // dynamic range
    Click(kRightPoint); // automatic colour: the cast steps drop out
    ASSERT_EQ(Step(), kWizardStepBrightness);
    Click(kLeftPoint);
    // One pick leads from step 2 straight to step 7, because the cast steps in between are gone.
    ASSERT_EQ(Step(), kWizardStepEpiblend);
    EXPECT_EQ(model->m_tool, Controller::kToolDropper);
    EXPECT_EQ(model->m_viewMode, Controller::kViewModeSingle);
    // The step is in its middle state while it waits for a sample: one image, the dropper in hand
    // and the slider disabled, since there are no variations yet.
    EXPECT_TRUE(window->MidStep());
    // The window numbers the steps shown: it learns that the cast steps
    // dropped out.
    EXPECT_TRUE(window->Called("step 7 mid autocolor"));
    EXPECT_TRUE(window->Called("inspector step 7 mid"));
    EXPECT_FALSE(Control("StepSlider").IsEnabled());
    EXPECT_FALSE(Control("DropperModeButton").IsHidden());

    // The pointer over the picture shows the dropper.
    window->SetPreviewMouse(kSinglePoint);
    Send(kZarvelMsgPreviewMouseEntered);
    EXPECT_EQ(window->currentCursor(), kCursorDropper);

    const size_t recorded = model->undoCount();
    // The first sample completes the step: it records one state, gives the select tool back and
    // shows the two variations side by side for the pick.
    Click(kSinglePoint);
    EXPECT_TRUE(model->epiblendValid);
    EXPECT_EQ(model->m_tool, Controller::kToolSelect);
    EXPECT_EQ(model->m_viewMode, Controller::kViewModeSideBySide);
    EXPECT_EQ(model->undoCount(), recorded + 1);
    EXPECT_FALSE(window->MidStep());
    EXPECT_TRUE(Control("StepSlider").IsEnabled());
    EXPECT_FALSE(Control("StepSlider").IsHidden());

    // Sampling again keeps the dropper and the two variations; the right
    // side is not sampled.
    Send(kMsgDropperTool);
    Click(kRightPoint);
    EXPECT_EQ(model->undoCount(), recorded + 1);
    Click(kLeftPoint);
    EXPECT_EQ(model->m_tool, Controller::kToolDropper);
    EXPECT_EQ(model->m_viewMode, Controller::kViewModeSideBySide);
    EXPECT_EQ(model->undoCount(), recorded + 2);

    Send(kMsgDropperTool);
    // The right side cannot be sampled, so the arrow appears there although the dropper is still
    // the tool.
    window->SetPreviewMouse(kRightPoint);
    Send(kZarvelMsgPreviewMouseEntered);
    EXPECT_EQ(window->currentCursor(), kCursorArrow);
}

TEST_F(WizardControllerTest, ZoomMessagesSetTheStopAndTheTitle)
{
    Start();
    // The title is the base title with the zoom behind it, while the name in the menu carries the
    // image mode as well.
    window->SetBaseTitle("Kalvane");
    Send(kMsgZoomStopChanged, kZoomStopHalf);
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), 0.5f);
    EXPECT_EQ(window->Title(), "Kalvane -  (50%)");
    EXPECT_EQ(window->DocNameInMenu(), " RGB/8 (50%)");
    Send(kMsgActualPixels);
    EXPECT_EQ(model->m_zoomStop, kZoomStopActual);
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), 1.0f);
    // The sign of the first integer gives the direction. One notch out and one in must return
    // exactly to 1, so that the magnification is read as the actual-pixels stop again.
    int32_t wheel[2] = {-1, 0};
    Send(kZarvelMsgPreviewScrollWheel, reinterpret_cast<long>(wheel));
    EXPECT_LT(controller->PreviewView().Magnification(), 1.0f);
    wheel[0] = +1;
    Send(kZarvelMsgPreviewScrollWheel, reinterpret_cast<long>(wheel));
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), 1.0f);
    EXPECT_EQ(model->m_zoomStop, kZoomStopActual);
    Send(kMsgFitToScreen);
    EXPECT_EQ(model->m_zoomStop, kZoomStopFit);
}

TEST_F(WizardControllerTest, TheCursorFollowsTheToolAsThePointerEntersAndLeaves)
{
    Start();
    // The left side is where the dropper can sample, so its cursor can show there; over the right
    // side it would be the arrow.
    window->SetPreviewMouse(kLeftPoint);
    const struct {
        int toolMessage;
        int cursor;
    } cases[] = {{kMsgPanTool, kCursorHand},
                 {kMsgSelectTool, kCursorArrow},
                 {kMsgDropperTool, kCursorDropper},
                 {kMsgZoomTool, kCursorZoomIn}};
    for (const auto& tool : cases) {
        Send(tool.toolMessage);
        Send(kZarvelMsgPreviewMouseEntered);
        EXPECT_EQ(window->currentCursor(), tool.cursor) << tool.toolMessage;
        // Leaving the picture brings the arrow back whichever tool is set, and the tool itself
        // stays for the next entry.
        Send(kZarvelMsgPreviewMouseExited);
        EXPECT_EQ(window->currentCursor(), kCursorArrow);
    }
    // Before Run the timer only takes in finished work: no cursor.
    Send(kMsgPanTool);
    // The count is taken after the tool message, whose own calls to the window must not be
    // mistaken for calls of the timer.
    const size_t calls = window->Calls().size();
    Send(kMsgCursorTimer);
    EXPECT_EQ(window->Calls().size(), calls);
}

} // namespace
