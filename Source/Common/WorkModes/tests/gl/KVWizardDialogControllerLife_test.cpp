// The guided controller's runs: the modal run's results, the first step,
// the apply and replay paths with their failure codes and alerts, and a
// scripted pass through the ten steps whose written image equals a direct
// render of the steps chosen.
#include "KVPreviewPointer.h"
#include "KVWizardFinalRender.h"
#include "KVWizardSharpener.h"
#include "gl/WizardControllerFixture.h"

namespace {

using Headless = Kalvane_WizardDialogHeadless;

// The render of the model's accepted variation, made without a controller.
ZarvelCacheRef DirectRender(const KVWizardDialogModel& model)
{
    KVWizardSharpener sharpener;
    ZarvelPSImageCache* out = nullptr;
    // Render answers 0 on success and hands its cache out through the pointer; the returned
    // reference takes over its ownership.
    EXPECT_EQ(KVWizardFinalRender::Render(model, sharpener, {}, out), 0);
    return ZarvelCacheRef::Adopt(out);
}

// Pixels of two caches of one size that differ.
size_t Differing(const ZarvelPSImageCache& a, const ZarvelPSImageCache& b)
{
    // The count is of bytes, so a pixel with three changed channels adds three. The size is taken
    // from a, so b must have the same one. Rows are fetched one at a time through GetData, which
    // makes no assumption about how they follow each other in memory.
    size_t differing = 0;
    for (int y = 0; y < a.m_height; ++y)
        for (int i = 0; i < a.m_width * a.m_pixelBytes; ++i)
            differing += a.GetData(y)[i] != b.GetData(y)[i];
    return differing;
}

TEST_F(WizardControllerTest, RunAnswersTheWindowsResultAndReleasesTheWindow)
{
    // A message of -1 stands for an empty script: the run then ends as cancelled. Only the OK row
    // may leave a written image.
    const struct {
        int message;
        int result;
        bool writes;
    } runs[] = {{kMsgOK, kDialogResultOK, true}, {kMsgGoPro, kDialogResultSwitchMode, false}, {-1, kDialogResultCancel, false}};
    for (const auto& run : runs) {
        // A run gives up its window, so each row starts from a remade fixture. The later rows
        // expect no written image, so nothing may remain from the first one.
        Remake();
        if (run.message >= 0)
            window->ScriptMessage(run.message);
        EXPECT_EQ(controller->Run(), run.result) << run.message;
        EXPECT_EQ(bool(written), run.writes) << run.message;
        EXPECT_EQ(controller->Window(), nullptr);
        EXPECT_EQ(Headless::LiveWindows(), 0);
        // Disposed while the surface lived, and not holding it after.
        EXPECT_EQ(controller->PreviewView().PlatformView(), nullptr);
        EXPECT_EQ(controller->PreviewView().Renderer().FindLayer(KVWizardRenderer::kWizardLayerRight), nullptr);
        EXPECT_TRUE(alerts.empty());
    }
}

TEST_F(WizardControllerTest, TheFirstStepStartsWithTheKeyOfTheSkinChoice)
{
    EXPECT_EQ(controller->Run(), kDialogResultCancel);
    EXPECT_EQ(model->stepKeys[0], 1u);
    // Both cases fit ten times the key plus ten: key 1 gives 20 and key 6 gives 70.
    EXPECT_EQ(model->rightData.dravikOpacity, 20);
    Remake();
    // The choice has to be in the model before Run, because Run picks the key of the first step.
    model->skipEpiblendStep = true;
    EXPECT_EQ(controller->Run(), kDialogResultCancel);
    EXPECT_EQ(model->stepKeys[0], 6u);
    EXPECT_EQ(model->rightData.dravikOpacity, 70);
}

struct ApplyFailure {
    int writeStatus;
    int alert;
};

TEST_F(WizardControllerTest, AFailedApplyAlertsOnceClosesTheWindowAndIsNotReportedAsApplied)
{
    // The status -108 is reported under the alert number 16108; the two others reach the alert
    // unchanged.
    for (const ApplyFailure failure : {ApplyFailure{-108, 16108}, ApplyFailure{-1, -1}, ApplyFailure{1234, 1234}}) {
        Remake();
        writeStatus = failure.writeStatus;
        window->ScriptMessage(kMsgOK);
        window->ScriptMessage(kMsgGoPro);  // never reached: the window closed
        EXPECT_EQ(controller->Run(), kDialogResultCancel) << failure.writeStatus;
        // Comparing the whole list also proves that there was no second alert.
        EXPECT_EQ(alerts, std::vector<int>{failure.alert}) << failure.writeStatus;
        EXPECT_EQ(Headless::LiveWindows(), 0);
    }
}

TEST_F(WizardControllerTest, AReplayWritesTheDirectRenderAndReportsItsFailureWithoutAnAlertWhenSilent)
{
    // The replay works from the model as it stands, so the first step is set up here by hand.
    // DirectRender then reads the same model.
    model->FirstStep(3);
    EXPECT_EQ(controller->RunAutoPilot(), 0);
    ASSERT_TRUE(written);
    const ZarvelCacheRef direct = DirectRender(*model);
    EXPECT_EQ(Differing(*written, *direct), 0u);
    // Without this the equality above would also hold if both renders had left the picture as it
    // was.
    EXPECT_GT(Differing(*written, *picture), 0u);
    EXPECT_EQ(Headless::LiveWindows(), 0);

    for (const bool playsSilently : {true, false}) {
        Remake();
        silent = playsSilently;
        writeStatus = -50;
        // Silence affects only the alert; the failure status is returned in both cases.
        EXPECT_EQ(controller->RunAutoPilot(), -50);
        EXPECT_EQ(alerts.size(), playsSilently ? 0u : 1u);
    }
}

TEST_F(WizardControllerTest, AReplayNeedsNoDisplay)
{
    // This controller gets its own bare headless window but the fixture's Host(), so the written
    // image and the alerts still arrive in the fixture.
    KVWizardDialogController headless(
        [] { return std::make_unique<Headless>(); }, Host());
    headless.SetModel(model.get());
    ASSERT_EQ(headless.Init(), 0);
    silent = true;
    EXPECT_EQ(headless.RunAutoPilot(), 0);
    ASSERT_TRUE(written);
    EXPECT_EQ(Differing(*written, *DirectRender(*model)), 0u);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WizardControllerTest, AScriptedPassThroughTheStepsWritesTheDirectRenderOfTheStepsChosen)
{
    // Scripted messages are handled later, inside Run, and carry the bare address of a mouse. The
    // objects must therefore live until Run returns, and each is allocated separately so that its
    // address survives when the vector grows.
    std::vector<std::unique_ptr<ZarvelMouse>> mice;
    const auto click = [&](VPoint point) {
        mice.push_back(std::make_unique<ZarvelMouse>());
        mice.back()->position = point;
        window->ScriptMessage(kZarvelMsgPreviewMouseDown, reinterpret_cast<long>(mice.back().get()), 1.0);
        window->ScriptMessage(kZarvelMsgPreviewMouseUp, reinterpret_cast<long>(mice.back().get()));
    };
    // Nothing happens yet here: the script is only queued, and the step numbers tell where each
    // message will find the controller.
    click(kLeftPoint);                          // 0 -> 1
    click(kLeftPoint);                          // 1 -> 2, no automatic colour
    window->ScriptMessage(kMsgStepSliderChanged, 3);
    click(kRightPoint);                         // 2 -> 3
    click(kLeftPoint);                          // 3 -> 4
    window->ScriptMessage(kMsgPreviousStep);    // 4 -> 3
    window->ScriptMessage(kMsgNextStep);        // 3 -> 4
    click(kRightPoint);                         // 4 -> 5
    click(kLeftPoint);                          // 5 -> 6
    click(kRightPoint);                         // 6 -> 7, the dropper on one image
    click(kSinglePoint);                        // the skin sample
    click(kRightPoint);                         // 7 -> 8, at 100 %
    window->ScriptMessage(kMsgStepSliderChanged, 40);
    window->ScriptMessage(kMsgCursorTimer);
    click(kRightPoint);                         // 8 -> 9
    window->ScriptMessage(kMsgUndo);            // back to 8
    window->ScriptMessage(kMsgRedo);            // and 9 again
    // The script must end with this message, as a run whose script runs out is cancelled and
    // writes nothing.
    window->ScriptMessage(kMsgOK);
    EXPECT_EQ(controller->Run(), kDialogResultOK);
    EXPECT_EQ(Step(), kWizardStepSummary);
    EXPECT_TRUE(model->epiblendValid);
    // The slider's value has to survive the pick after it as well as the undo and the redo.
    EXPECT_EQ(model->stepKeys[kWizardStepSharpness], 40u);
    EXPECT_EQ(model->m_tool, Controller::kToolSelect);
    ASSERT_TRUE(written);
    EXPECT_EQ(Differing(*written, *DirectRender(*model)), 0u);
    EXPECT_GT(Differing(*written, *picture), 0u);
    EXPECT_TRUE(alerts.empty());
}

} // namespace
