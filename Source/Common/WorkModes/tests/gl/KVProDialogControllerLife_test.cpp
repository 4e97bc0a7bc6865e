// The full-control controller's runs and their results: the modal run's
// results and last-used preset, the replay's failures, and that nothing of
// the window outlives a run.
#include "KVProMessages.h"
#include "ZarvelFileUtils.h"
#include "gl/ProControllerFixture.h"

namespace {

bool LastUsedPresetExists(KVProDialogModel& model)
{
    return FileExists(model.PresetLibrary().LastUsedPath(1)) != 0;
}

void ExpectWindowReleased(KVProDialogController& controller)
{
    EXPECT_EQ(controller.Window(), nullptr);
    EXPECT_EQ(Kalvane_ProDialogHeadless::LiveWindows(), 0);
    EXPECT_EQ(controller.PreviewView().PlatformView(), nullptr);
    EXPECT_EQ(controller.NavView().PlatformView(), nullptr);
    EXPECT_EQ(controller.HandleMessage(kMsgBatch, 0, 0.0), 0);
}

struct RunCase {
    int closingMessage;
    int result;
    bool lastUsedPreset;
};

TEST_F(ProControllerTest, TheModalRunEndsWithTheWindowsResultAndRemembersOnlyKeptSettings)
{
    const RunCase cases[] = {
        {kMsgBatch, kDialogResultBatch, true},
        {kMsgWizardMode, kDialogResultSwitchMode, false},
        {-1, kDialogResultCancel, false},  // the script runs out: Cancel
    };
    for (const RunCase& run : cases) {
        SCOPED_TRACE(run.closingMessage);
        std::remove(model.PresetLibrary().LastUsedPath(1).c_str());
        MakeController();
        if (run.closingMessage >= 0)
            window->ScriptMessage(run.closingMessage);
        EXPECT_EQ(controller->Run(), run.result);
        EXPECT_EQ(LastUsedPresetExists(model), run.lastUsedPreset);
        ExpectWindowReleased(*controller);
    }
}

TEST_F(ProControllerTest, AnApplyWritesTheResultOnceAndIsRemembered)
{
    window->ScriptMessage(kMsgOK);
    EXPECT_EQ(controller->Run(), kDialogResultOK);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(LastUsedPresetExists(model));
    ExpectWindowReleased(*controller);
}

TEST_F(ProControllerTest, AFailedApplyClosesTheWindowButIsNeitherAppliedNorRemembered)
{
    writeStatus = -1;  // the host refuses the write
    window->ScriptMessage(kMsgOK);
    EXPECT_EQ(controller->Run(), kDialogResultCancel);
    EXPECT_FALSE(LastUsedPresetExists(model));
    EXPECT_EQ(alerts, std::vector<int>{-1});  // one alert, after the window was hidden
    EXPECT_EQ(writes, 1);
    ExpectWindowReleased(*controller);
}

TEST_F(ProControllerTest, AFailedReplayGivesItsCodeAndAlertsOnlyWhenNotSilent)
{
    writeStatus = -108;  // out of memory
    for (const bool silentCall : {true, false}) {
        SCOPED_TRACE(silentCall);
        alerts.clear();
        silent = silentCall;
        // A replay is the last use of the model's unedited image: each run
        // starts from a photo of its own, as each replay of a host does.
        picture = proimages::Picture(kImageWidth, kImageHeight, 1);
        model.SetOriginalImage(picture.get());
        MakeController();
        const int status = controller->RunAutoPilot();
        EXPECT_EQ(status, -108);
        EXPECT_EQ(alerts, silentCall ? std::vector<int>{} : std::vector<int>{16108});
        EXPECT_FALSE(LastUsedPresetExists(model));
        ExpectWindowReleased(*controller);
    }
}

TEST_F(ProControllerTest, AReplayWritesTheRenderedSettingsWithoutShowingTheWindow)
{
    silent = true;
    MakeController();
    EXPECT_EQ(controller->RunAutoPilot(), 0);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(alerts.empty());
    ExpectWindowReleased(*controller);
}

TEST_F(ProControllerTest, AReplayNeedsNoDisplay)
{
    // As the filter replays: the headless window without view surfaces.
    controller.reset();
    KVModeDialogHost host;
    host.writeImage = [this](const ZarvelPSImageCache& image) {
        ++writes;
        EXPECT_EQ(image.m_width, kImageWidth);
        return 0;
    };
    KVProDialogController replay([] { return std::make_unique<Kalvane_ProDialogHeadless>(); }, host);
    replay.SetModel(&model);
    ASSERT_EQ(replay.Init(), 0);
    EXPECT_EQ(replay.RunAutoPilot(), 0);
    EXPECT_EQ(writes, 1);
    ExpectWindowReleased(replay);
}

TEST_F(ProControllerTest, APreviewThatCannotBeShownCancelsTheRunAndReleasesTheWindow)
{
    model.m_viewMode = 7;  // no such view mode: the preview refuses it
    window->ScriptMessage(kMsgBatch);
    EXPECT_EQ(controller->Run(), kDialogResultCancel);
    EXPECT_EQ(alerts, std::vector<int>{16109});
    EXPECT_FALSE(LastUsedPresetExists(model));
    ExpectWindowReleased(*controller);
}

TEST_F(ProControllerTest, AControllerDestroyedAfterInitReleasesItsWindow)
{
    EXPECT_EQ(Kalvane_ProDialogHeadless::LiveWindows(), 1);
    controller.reset();
    EXPECT_EQ(Kalvane_ProDialogHeadless::LiveWindows(), 0);
}

} // namespace
