// The preview's two droppers and the readout window: where each samples,
// what a sample changes, and that the readout shows the preview's own
// colours; the before/after title boxes of the split views.
#include "ProControllerFixture.h"

#include "KVDialogMessages.h"
#include "KVLocalizedStrings.h"
#include "KVProMessages.h"
#include "ZarvelViewMessages.h"

namespace {

class ProDroppersTest : public ProControllerTest {
protected:
    // The base fixture goes first, because the lines after it use its model and controller. The
    // refresh then gives the preview the model's image before a test clicks on it.
    void SetUp() override
    {
        ProControllerTest::SetUp();
        model.mSkinLibrary.SetLibraryLocation(KV_FILTER_RESOURCES);
        static_cast<void>(controller->PreviewView().RefreshFromModel());
    }
    // As in a window, the preview is drawn before the user clicks on it.
    void Click(VPoint point)
    {
        Send(kZarvelMsgPreviewDraw);
        SendMouse(kZarvelMsgPreviewMouseDown, point);
        SendMouse(kZarvelMsgPreviewMouseUp, point);
    }
    bool InAViewport(VPoint point)
    {
        // LocalToViewport answers -1 for a point that lies in no viewport.
        VPoint local = point;
        return controller->PreviewView().LocalToViewport(local) != -1;
    }
};

struct SkinDropperCase {
    const char* name;
    int viewModeMessage;
    // The row comes first: {150, 300} is row 150, column 300, in the right half of a pane 400
    // wide.
    VPoint point; // v, h in the 400 x 300 pane
    bool samples;
};

TEST_F(ProDroppersTest, TheSkinDropperSamplesOnlyOnTheLeftOrUpperSide)
{
    // The pane's middle is column 200 and row 150. Columns 100 and 300 therefore fall on either
    // side of a left and right view, and rows 70 and 230 on either side of an upper and lower one.
    const SkinDropperCase cases[] = {
        {"single", kMsgSingleImageMode, {150, 200}, true},
        {"side by side, left", kMsgSideBySideHorizMode, {150, 100}, true},
        {"side by side, right", kMsgSideBySideHorizMode, {150, 300}, false},
        {"split, left half", kMsgSplitHorizMode, {150, 100}, true},
        {"split, right half", kMsgSplitHorizMode, {150, 300}, false},
        {"above and below, upper", kMsgSideBySideVertMode, {70, 200}, true},
        {"above and below, lower", kMsgSideBySideVertMode, {230, 200}, false},
        {"split across, upper half", kMsgSplitVertMode, {70, 200}, true},
        {"split across, lower half", kMsgSplitVertMode, {230, 200}, false},
    };
    for (const SkinDropperCase& skin : cases) {
        SCOPED_TRACE(skin.name);
        // Forgets the skin colour sampled by an earlier row; the dropper is expected as the tool
        // only while there is none.
        model.mCurrentPreviewData.mEpiblendData = ProEpiblendData{};
        Send(kMsgEpiblendMode);
        EXPECT_EQ(model.m_tool, Controller::kToolSkinDropper) << "no skin colour yet: the dropper is the tool";
        Send(skin.viewModeMessage);
        // Makes sure that a refused sample is due to the side clicked on, not to a point outside
        // the picture.
        ASSERT_TRUE(InAViewport(skin.point));
        const size_t start = model.undoCount();
        Click(skin.point);
        EXPECT_EQ(model.mCurrentPreviewData.mEpiblendData.mValidEpiblendData, skin.samples);
        // A sample is one undo step, and a refused click must leave the history as it was.
        EXPECT_EQ(model.undoCount(), start + (skin.samples ? 1 : 0));
        if (skin.samples) {
            // The colour of the unedited picture under the pointer, and the
            // pane's controls may now be used.
            tagBeforeAfterColorInfo shown{};
            ASSERT_TRUE(controller->PreviewView().ColorInfoAt(skin.point, shown));
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(model.mCurrentPreviewData.mEpiblendData.mAvgColor[c], shown.before[c]) << c;
            EXPECT_TRUE(Control("EpiblendFadeSlider").IsEnabled());
            EXPECT_TRUE(Control("EpiblendCSOCheckBox").IsEnabled());
            EXPECT_TRUE(controller->EpiblendControl().IsEnabled());
        }
        // Leaves the skin pane, so that the next row enters it afresh and the choice of tool is
        // made again.
        Send(kMsgToneMode);
    }
}

TEST_F(ProDroppersTest, TheColourDropperSamplesOnlyInAViewportWithTheColourPaneInFront)
{
    Send(kMsgColorMode);
    Send(kMsgSideBySideHorizMode);
    Send(kMsgColorDropperTool);
    ASSERT_EQ(model.m_tool, Controller::kToolDropper);
    // A copy, not a reference, since the model's own data is what the clicks may change.
    const ProColorData unchanged = model.mCurrentPreviewData.mColorData;
    const size_t start = model.undoCount();

    const VPoint gap{150, 200}; // the strip between the two viewports
    ASSERT_FALSE(InAViewport(gap));
    Click(gap);
    EXPECT_EQ(model.undoCount(), start) << "outside every viewport";
    EXPECT_TRUE(model.mCurrentPreviewData.mColorData == unchanged);

    // Another pane in front: the dropper, if still the tool, takes nothing.
    model.mActivePane = KVProDialogModel::kPaneTone;
    // Set directly in the model rather than by messages, to get the dropper together with the tone
    // pane. The point lies in the left viewport, so only the pane in front can be the reason for
    // refusing it.
    model.m_tool = Controller::kToolDropper;
    Click({150, 100});
    EXPECT_EQ(model.undoCount(), start) << "with the tone pane in front";
    EXPECT_TRUE(model.mCurrentPreviewData.mColorData == unchanged);

    Send(kMsgColorMode);
    Send(kMsgSingleImageMode);
    Send(kMsgColorDropperTool);
    Click({150, 100});

    // The count is still measured from the start of the test, so it also shows that the changes of
    // pane, view and tool added no undo steps.
    EXPECT_EQ(model.undoCount(), start + 1) << "one sample, one undo step";
    EXPECT_FALSE(model.mCurrentPreviewData.mColorData == unchanged) << "the picture's cast becomes the correction";
}

TEST_F(ProDroppersTest, ClosingTheReadoutLeavesADropperForTheHand)
{
    // Both droppers share the readout window, and closing it must drop either of them for the pan
    // tool, with its button shown pressed.
    for (int pane : {kMsgColorMode, kMsgEpiblendMode}) {
        Send(pane);
        Send(pane == kMsgColorMode ? kMsgColorDropperTool : kMsgEpiblendDropperTool);
        ASSERT_TRUE(window->ReadoutShown());
        Send(kMsgDropperWindowClosed);
        EXPECT_EQ(model.m_tool, Controller::kToolPan);
        EXPECT_FALSE(window->ReadoutShown());
        EXPECT_EQ(Control("PanModeButton").Value(), 1);
    }
    // Without a dropper the tool stays.
    Send(kMsgSelectTool);
    // The close message arrives here with the select tool in use, and must not force the hand on
    // the user.
    Send(kMsgDropperWindowClosed);
    EXPECT_EQ(model.m_tool, Controller::kToolSelect);
}

TEST_F(ProDroppersTest, TheReadoutShowsThePreviewsColoursAndBlackOffThePicture)
{
    Send(kMsgWindowBecameMain);
    // The same query is used again after the view mode changes below, and has to answer for the
    // view as it is at that moment.
    const Kalvane_ProDialog::ColorQuery& colours = window->ReadoutColors();
    ASSERT_TRUE(colours) << "the window became main: the readout has the preview's colours";
    Send(kMsgSingleImageMode);
    const VPoint centre{150, 200};
    uint8_t readout[3] = {1, 1, 1};
    uint8_t preview[3] = {};
    ASSERT_TRUE(colours(centre, readout));
    ASSERT_TRUE(controller->PreviewView().ColorAt(centre, preview));
    EXPECT_EQ(std::vector<int>(readout, readout + 3), std::vector<int>(preview, preview + 3));
    EXPECT_LT(readout[0], readout[2]) << "the picture's blue cast, not a grey of the screen";
    // Off the picture, in the side-by-side gap: false and black.
    Send(kMsgSideBySideHorizMode);
    // Starts at 9 so that the check for black proves the query wrote the three values even though
    // it returned false.
    uint8_t gap[3] = {9, 9, 9};
    EXPECT_FALSE(colours({150, 200}, gap));
    EXPECT_EQ(std::vector<int>(gap, gap + 3), std::vector<int>(3, 0));
}

struct DecalCase {
    const char* name;
    int viewModeMessage;
    VPoint point;
    int side; // -1 none, 0 after, 1 before
};

// A press of the select tool on a title box opens that side's snapshot
// menu: the unedited item first for the before side, the current one for
// the after side.
TEST_F(ProDroppersTest, TheTitleBoxesOfTheSplitViewsLieWhereTheyAreDrawn)
{
    // With the 400 x 300 pane, (W + 1) / 2 is 200 and (H + 1) / 2 is 150. In the split view the
    // after box takes a press at column 202 but not at 201, and row 299 hits the before box while
    // row 278 is above it. In the view split across, row 127 hits the before box and row 148
    // misses it.
    constexpr int W = kPaneWidth, H = kPaneHeight;
    const DecalCase cases[] = {
        {"split: before, bottom left", kMsgSplitHorizMode, {H - 1, 5}, 1},
        {"split: above the boxes", kMsgSplitHorizMode, {H - 22, 5}, -1},
        {"split: after starts right of the middle", kMsgSplitHorizMode, {H - 10, (W + 1) / 2 + 2}, 0},
        {"split: the middle itself", kMsgSplitHorizMode, {H - 10, (W + 1) / 2 + 1}, -1},
        {"across: before ends above the middle", kMsgSplitVertMode, {(H + 1) / 2 - 23, 5}, 1},
        {"across: two above the middle", kMsgSplitVertMode, {(H + 1) / 2 - 2, 5}, -1},
        {"across: after at the bottom", kMsgSplitVertMode, {H - 1, 5}, 0},
    };
    const std::string original = KVLocalized("(STR_ORIGINAL_TITLE)");
    const std::string current = KVLocalized("(STR_CURRENT_TITLE)");
    Send(kMsgSelectTool);
    for (const DecalCase& decal : cases) {
        SCOPED_TRACE(decal.name);
        Send(decal.viewModeMessage);
        const std::vector<std::string> none;
        // Without this, the titles of the previous row's menu would be taken for an answer to this
        // press.
        window->ClearMenu();
        SendMouse(kZarvelMsgPreviewMouseDown, decal.point);
        SendMouse(kZarvelMsgPreviewMouseUp, decal.point);
        const std::vector<std::string>& titles = window->MenuTitles();
        if (decal.side == -1) {
            EXPECT_TRUE(titles.empty());
            continue;
        }
        ASSERT_FALSE(titles.empty());
        // The first title tells the sides apart, so a menu opened for the wrong side fails here
        // too.
        EXPECT_EQ(titles.front(), decal.side == 1 ? original : current);
    }
}

} // namespace
