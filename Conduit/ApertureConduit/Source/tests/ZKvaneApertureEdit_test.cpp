// The edit controller's rules on the headless presets window, with a
// recording host and recording image runs over a real presets folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZKvaneApertureEdit.h"
#include "ZKvaneApertureEditWindowHeadless.h"
#include "support/ApertureEditDoubles.h"

namespace {

using Call = RecordingImageRuns::Call;

// Numbered from 1: Images(2) gives "/photos/1.tif" and "/photos/2.tif". The tests create no such
// files; the paths are just compared with what the recording runs noted.
std::vector<std::string> Images(int count)
{
    std::vector<std::string> images;
    for (int i = 1; i <= count; ++i)
        images.push_back("/photos/" + std::to_string(i) + ".tif");
    return images;
}

// Drives the controller through its button and selection handlers and reads the outcome from three
// recorders: runs for the image calls, window for what the user would see, manager for how the
// session ended. A test calls Begin first, then selects, then presses. Tests that begin more than
// one session reset runs and window themselves, because Begin replaces just the manager and the
// controller.
class ApertureEditController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned value is kept because the recorded calls name the preset by it. "Soft" has
        // neither author nor description, for the empty description case.
        glow = WriteTestPreset("Warm", "Glow", "Ann", "evening light");
        WriteTestPreset("Warm", "Soft", "", "");
    }
    // The session on these versions, its window attached, row 0 (the
    // category "Warm") selected.
    void Begin(std::vector<std::string> images)
    {
        // A new manager for every session, so m_ended and m_cancelled count from zero and a test
        // can expect exactly 0 or 1 in each round of a loop.
        manager = std::make_unique<RecordingEditManager>(std::move(images));
        controller = std::make_unique<ZKvaneApertureEdit>(manager->Table(), runs);
        controller->editWindow(window);
        // Read after editWindow, which makes the first selection. The pointer belongs to this
        // session's preset tree, so it has to be fetched again for each session.
        warm = window.SelectedItem();
    }
    // Selects a preset of "Warm" by its place.
    void SelectPreset(int index)
    {
        // A fatal assertion here leaves just this helper and not the test, but it keeps a bad
        // index from reaching the children. Index 0 is "Glow", 1 is "Soft".
        ASSERT_TRUE(warm && warm->children && static_cast<size_t>(index) < warm->children->size());
        window.Select((*warm->children)[static_cast<size_t>(index)].get());
    }
    // The calls Apply Preset should record: one "apply" per image, in order, each with the same
    // preset. For Images(2) and glow that is 1.tif with glow, then 2.tif with glow.
    std::vector<Call> AppliedEach(const std::vector<std::string>& images, const std::string& preset)
    {
        std::vector<Call> calls;
        for (const std::string& image : images)
            calls.push_back({"apply", image, preset});
        return calls;
    }

    ScopedTestHome home;
    std::string glow;
    RecordingImageRuns runs;
    ZKvaneApertureEditWindowHeadless window;
    std::unique_ptr<RecordingEditManager> manager;
    std::unique_ptr<ZKvaneApertureEdit> controller;
    ZKvanePresetEntry* warm = nullptr; // the category shown first
};

TEST_F(ApertureEditController, ApplyPresetAsksAboveTenVersionsOnly)
{
    struct Case {
        int versions;
        bool answer;
        bool asked;
        bool applied;
    };
    // Ten is the last count that goes ahead unasked and eleven the first that asks. With ten the
    // answer plays no part; with eleven both answers are tried.
    for (const Case& c : {Case{10, true, false, true}, Case{11, true, true, true}, Case{11, false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.versions) + (c.answer ? " continue" : " cancel"));
        // runs lives through all rounds, so its calls are cleared by hand, while the new window
        // drops the earlier confirmations. The answer has to be set after that replacement, or it
        // would be lost with the old window.
        runs.m_calls.clear();
        window = ZKvaneApertureEditWindowHeadless();
        window.m_continue = c.answer;
        Begin(Images(c.versions));
        SelectPreset(0);
        controller->onApplyPresetButton();

        if (c.asked)
            EXPECT_EQ(window.m_confirmations,
                      std::vector<std::string>{"You have 11 images selected. Are you sure you want to continue?"});
        else
            EXPECT_TRUE(window.m_confirmations.empty());
        // A refusal means no image at all is touched, not that the first ten are done.
        EXPECT_EQ(runs.m_calls, c.applied ? AppliedEach(Images(c.versions), glow) : std::vector<Call>{});
        EXPECT_EQ(manager->m_ended, c.applied ? 1 : 0);
        EXPECT_EQ(manager->m_cancelled, c.applied ? 0 : 1);
        EXPECT_TRUE(window.m_closed);
    }
}

TEST_F(ApertureEditController, ACategoryDisablesApplyPresetAndADoubleClickOnItDoesNothing)
{
    Begin(Images(2));
    ASSERT_NE(window.SelectedItem(), nullptr);
    EXPECT_EQ(window.SelectedItem()->name, "Warm");
    EXPECT_FALSE(window.m_applyPresetEnabled);
    EXPECT_EQ(window.m_description, "Select a preset to see its description");
    EXPECT_FALSE(window.m_previewShown);
    EXPECT_FALSE(window.m_noPreviewTextShown);

    // The double click must leave the session open as well as start no run, so the user can go on
    // to choose a preset.
    controller->onPresetListDoubleClick();
    EXPECT_TRUE(runs.m_calls.empty());
    EXPECT_FALSE(controller->SessionEnded());

    SelectPreset(0);
    EXPECT_TRUE(window.m_applyPresetEnabled);
    EXPECT_EQ(window.m_description, "Author: Ann\nDescription: evening light");
    EXPECT_TRUE(window.m_noPreviewTextShown) << "a preset without a preview says so";
    SelectPreset(1);
    EXPECT_EQ(window.m_description, "") << "neither line without author and description";
    // No selection at all counts like a category: there is nothing to apply, so the button goes
    // off again after having been on for "Soft".
    window.Select(nullptr);
    EXPECT_FALSE(window.m_applyPresetEnabled);
}

TEST_F(ApertureEditController, ADoubleClickOnAPresetAppliesIt)
{
    Begin(Images(2));
    SelectPreset(0);
    controller->onPresetListDoubleClick();
    EXPECT_EQ(runs.m_calls, AppliedEach(Images(2), glow));
    EXPECT_EQ(manager->m_ended, 1);
}

// Only the first call carries the preset. The replays record an empty one, since they take over
// what the first run ended with, including changes made in its windows.
TEST_F(ApertureEditController, OpenEditsTheFirstVersionAndGivesTheOthersThatRunsOwnResult)
{
    window.m_continue = true;
    Begin(Images(3));
    SelectPreset(0);
    controller->onOpenButton();

    EXPECT_EQ(window.m_confirmations, std::vector<std::string>{ZKvaneApertureEdit::kOpenFirstOnlyText});
    const std::vector<std::string> images = Images(3);
    // Never a stored preset file: the first run's result itself.
    EXPECT_EQ(runs.m_calls,
              (std::vector<Call>{
                  {"edit", images[0], glow}, {"apply-last-edit", images[1], ""}, {"apply-last-edit", images[2], ""}}));
    EXPECT_EQ(manager->m_ended, 1);
    EXPECT_EQ(manager->m_cancelled, 0);
    EXPECT_TRUE(window.m_visible) << "shown again after the filter's windows";
}

// With the category still selected, the run gets an empty preset name, where Apply Preset would be
// disabled.
TEST_F(ApertureEditController, OpenOfOneVersionAsksNothingAndStartsWithoutAPresetOnACategory)
{
    Begin(Images(1));
    controller->onOpenButton();
    EXPECT_TRUE(window.m_confirmations.empty());
    EXPECT_EQ(runs.m_calls, (std::vector<Call>{{"edit", Images(1)[0], ""}}));
    EXPECT_EQ(manager->m_ended, 1);
}

TEST_F(ApertureEditController, AFailedOrCancelledRunStopsAndCancelsTheSession)
{
    struct Case {
        const char* what;
        int32_t editAnswer;
        std::string failing;
        size_t calls;
    };
    const std::vector<std::string> images = Images(3);
    // In the first case the edit itself answers -128, so it is the one call made. In the second
    // the edit returns 0 and the replay on image 2 fails, which makes two calls; image 3 is not
    // reached.
    for (const Case& c : {Case{"edit cancelled", -128, "", 1}, Case{"second replay fails", 0, images[1], 2}}) {
        SCOPED_TRACE(c.what);
        // A fresh recorder clears the calls and both failure settings at once, so the first case's
        // -128 cannot leak into the second.
        runs = RecordingImageRuns();
        runs.m_editAnswer = c.editAnswer;
        runs.m_failingImage = c.failing;
        window = ZKvaneApertureEditWindowHeadless();
        Begin(images);
        controller->onOpenButton();
        EXPECT_EQ(runs.m_calls.size(), c.calls);
        EXPECT_EQ(manager->m_ended, 0);
        EXPECT_EQ(manager->m_cancelled, 1);
    }
}

// Apply Preset stops at the first version that fails: the later ones are
// never touched, and the session ends cancelled.
TEST_F(ApertureEditController, AFailedVersionStopsApplyPresetAndCancelsTheSession)
{
    const std::vector<std::string> images = Images(4);
    runs.m_failingImage = images[1];
    Begin(images);
    SelectPreset(0);
    controller->onApplyPresetButton();
    // The failing call is recorded too, so two of the four images appear: the one that worked and
    // the one that failed.
    EXPECT_EQ(runs.m_calls, AppliedEach({images[0], images[1]}, glow));
    EXPECT_EQ(manager->m_ended, 0);
    EXPECT_EQ(manager->m_cancelled, 1);
}

TEST_F(ApertureEditController, VersionsWithoutAFileAreSkippedAndNoneAtAllCancels)
{
    // An empty string stands for a version without a file. One usable version is enough for the
    // session to end normally; it is cancelled when none is left.
    Begin({"", "/photos/2.tif"});
    SelectPreset(0);
    controller->onApplyPresetButton();
    EXPECT_EQ(runs.m_calls, AppliedEach({"/photos/2.tif"}, glow));
    EXPECT_EQ(manager->m_ended, 1);

    runs.m_calls.clear();
    window = ZKvaneApertureEditWindowHeadless();
    // The new manager starts its count at zero, so the single cancellation below comes from this
    // session.
    Begin({""});
    SelectPreset(0);
    controller->onApplyPresetButton();
    EXPECT_TRUE(runs.m_calls.empty());
    EXPECT_EQ(manager->m_cancelled, 1);
}

TEST_F(ApertureEditController, CancelEndsTheSessionCancelledWithoutARun)
{
    Begin(Images(3));
    SelectPreset(0);
    controller->onCancelButton();
    // Pressed twice on purpose: the second press finds the session already ended and must not
    // cancel it again.
    controller->onCancelButton();
    EXPECT_TRUE(runs.m_calls.empty());
    EXPECT_EQ(manager->m_cancelled, 1) << "a session ends once";
    EXPECT_EQ(manager->m_ended, 0);
}

TEST_F(ApertureEditController, TheWindowsFrameIsKeptWhenTheSessionEndsAndTakenByTheNext)
{
    Begin(Images(1));
    window.m_frame = "10 20 300 400";
    controller->onCancelButton();

    // Window, manager and controller are all new here, so the frame can reach this window only
    // through what the first session stored.
    window = ZKvaneApertureEditWindowHeadless();
    Begin(Images(1));
    EXPECT_EQ(window.m_frame, "10 20 300 400");
}

TEST_F(ApertureEditController, SearchShowsTheResultsExpandedAtTheTopAndClearingTakesThemAway)
{
    Begin(Images(1));
    // The capitals match "evening light", the description of "Glow", so the search ignores case
    // and looks beyond the preset's name.
    controller->onSearchStringChanged("EVENING");
    EXPECT_TRUE(window.m_firstRowExpanded);
    controller->onSearchStringChanged("");
    EXPECT_FALSE(window.m_firstRowExpanded);
    EXPECT_EQ(window.SelectedItem()->name, "Warm");
}

// Help shows the product's page on the edit plug-in from the documents
// the plug-in's bundles ship; only without them does it warn.
TEST_F(ApertureEditController, HelpShowsTheShippedPageOnTheEditPlugIn)
{
    const std::string shipped = KV_PLUGINS_DIR "/KalvaneBatchAperture.plugin/Contents/SharedSupport";
    // The expected address is the documents folder plus the page, with the space in "Kalvane 3"
    // written as %20 and the part of the page after the hash.
    const std::string page = "file://" KV_PLUGINS_DIR
                             "/KalvaneBatchAperture.plugin/Contents/SharedSupport/Kalvane%203/Help/bridge.html#versions";
    using Pages = std::vector<std::pair<std::string, std::string>>;
    // An empty folder name and a folder that does not exist must both end in the same warning and
    // show no page.
    struct Case {
        std::string documents;
        Pages shown;
        std::vector<std::string> warnings;
    } cases[] = {
        {shipped, Pages{{"Kalvane 3 Help", page}}, {}},
        {"", Pages{}, {"The User Guide could not be found."}},
        {home.path() + "/nothing-here", Pages{}, {"The User Guide could not be found."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.documents);
        window = ZKvaneApertureEditWindowHeadless();
        runs.m_documentsFolder = c.documents;
        Begin(Images(1));
        controller->onHelpButton();
        EXPECT_EQ(window.m_helpPages, c.shown);
        EXPECT_EQ(window.m_warnings, c.warnings);
        EXPECT_FALSE(controller->SessionEnded());
    }
}

TEST(ApertureEditRun, AWindowClosedWithoutEndingTheSessionCancelsIt)
{
    // Declared first and so destroyed last: the home outlives the controller and everything else
    // that may use it.
    ScopedTestHome home;
    RecordingEditManager manager(Images(2));
    RecordingImageRuns runs;
    ZKvaneApertureEditWindowHeadless window;
    ZKvaneApertureEdit controller(manager.Table(), runs);
    // No button handler is called, so the session is still open when the window's run is over.
    // RunEditWindow then has to cancel it and still return 0.
    EXPECT_EQ(controller.RunEditWindow(window), 0);
    EXPECT_EQ(manager.m_cancelled, 1);
    EXPECT_TRUE(runs.m_calls.empty());
}

} // namespace
