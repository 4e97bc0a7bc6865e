// The full-control controller's preset list, snapshot menus and reset all,
// against a presets folder of the test's own.
#include "KVPresetFile.h"
#include "KVProMessages.h"
#include "ZarvelFileUtils.h"
#include "gl/ProControllerFixture.h"

namespace {

// Builds preset files on disk, lets the model's library and the window's list load them, and then
// drives the controller through list selections, menus and questions. Answers and menu choices are
// scripted, so each must be queued before the message that opens the question or menu. One fixture
// prepares three preset rows that later tests address by number; another prepares a side-by-side
// view with two snapshots of known brightness. Brightness serves as the marker that tells which
// preset or snapshot has been loaded.
ProStateData WithBrightness(int brightness)
{
    ProStateData state;
    state.SetFactoryDefaults();
    state.mToneData.mBrightness = brightness;
    // Switched on so that the hover test can see it dropped: a hovered preset must arrive without
    // its detail settings.
    state.mDetailData.mEnableDetailMode = true;
    return state;
}

// Returns void because the ASSERT macros need that. A failure leaves this helper only and not its
// caller, where the row count in SetUp still has to match.
void WritePreset(const std::string& path, const ProStateData& state)
{
    std::string bytes;
    ASSERT_EQ(KVPresetFile::Save(state, nullptr, nullptr, bytes), 0);
    ASSERT_TRUE(SaveToFile(path, bytes.data(), bytes.size()));
}

// A preset "Warm" at the top level (brightness 10) and one of the same name
// in the category "Portraits" (brightness 20), and the list showing them:
// rows 0 "Warm", 1 "Portraits", 2 "Portraits/Warm".
class ProControllerPresetsTest : public ProControllerTest {
protected:
    void SetUp() override
    {
        // Has to come first: the model that names the folder and the window that owns the list are
        // used right after it.
        ProControllerTest::SetUp();
        folder = model.PresetLibrary().Folder();
        ASSERT_TRUE(MakeFolders(folder + "/Portraits", 0755));
        WritePreset(folder + "/Warm.kvpe", WithBrightness(10));
        WritePreset(folder + "/Portraits/Warm.kvpe", WithBrightness(20));
        // The library reads the files first and the list then takes its rows from the library. In
        // the other order the list would miss the new presets.
        model.PresetLibrary().LoadPresets();
        window->PresetList().ReloadData();
        ASSERT_EQ(window->PresetList().Rows().size(), 3u);
        portraits = model.PresetLibrary().FindCategory("Portraits");
        ASSERT_NE(portraits, nullptr);
    }
    void Select(int row) { window->PresetList().SelectRow(row); }

    std::string folder;
    KVPresetCategory* portraits = nullptr;
};

TEST_F(ProControllerPresetsTest, EditAndRenameOpenThePresetOfItsOwnCategory)
{
    // Both presets are called Warm, so only the category in the recorded call tells them apart.
    // The number in it is the kind of dialog: 2 for rename, 1 for edit, 0 for add.
    Select(0);
    Send(kMsgRenamePreset);
    EXPECT_TRUE(window->Called("presetDialog 2 at top Warm"));
    Select(2);
    Send(kMsgEditPreset);
    EXPECT_TRUE(window->Called("presetDialog 1 in Portraits Warm"));
    Send(kMsgAddPreset);
    EXPECT_TRUE(window->Called("presetDialog 0 at top"));
    EXPECT_EQ(window->PresetList().Reloads(), 5);  // Init, SetUp and one a dialog
}

TEST_F(ProControllerPresetsTest, ADoubleClickLoadsThePresetAndRecordsOnce)
{
    const size_t start = model.undoCount();
    Select(1);  // a category: nothing
    Send(kMsgPresetsDoubleClick);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 0);
    Select(0);
    Send(kMsgPresetsDoubleClick);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 10);
    Select(2);
    Send(kMsgPresetsDoubleClick);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 20);
    // Three double clicks but two steps: the one on the category loaded nothing and recorded
    // nothing.
    EXPECT_EQ(model.undoCount(), start + 2);
    EXPECT_EQ(Control("ToneBrightnessTextBox").Text(), "20");
}

TEST_F(ProControllerPresetsTest, HoveringARowLoadsItsPresetOnceWithoutDetail)
{
    const auto hover = [this](int row) {
        // The vertical position comes first: 5 below the top of the row, so row 2 is hit at two
        // row heights plus 5.
        SendPoint(kMsgPresetsMouseMoved, {row * KVHeadlessPresetList::kRowHeight + 5, 10});
    };
    hover(2);
    EXPECT_EQ(model.mHoverPreviewData.mToneData.mBrightness, 20);
    EXPECT_FALSE(model.mHoverPreviewData.mDetailData.mEnableDetailMode);
    // A marker: loading row 2 again would put its 20 back in place of the 77.
    model.mHoverPreviewData.mToneData.mBrightness = 77;
    hover(2);  // the same row: not loaded again
    EXPECT_EQ(model.mHoverPreviewData.mToneData.mBrightness, 77);
    hover(1);  // a category clears the hover settings
    EXPECT_EQ(model.mHoverPreviewData, ProStateData{});
    hover(0);
    EXPECT_EQ(model.mHoverPreviewData.mToneData.mBrightness, 10);
}

TEST_F(ProControllerPresetsTest, DeleteAsksAndRemovesOnlyTheChosenFile)
{
    Select(0);  // a top-level preset cannot be deleted here
    Send(kMsgDeletePreset);
    EXPECT_TRUE(presenter.Questions().empty());

    Select(2);
    // The alternate answer declines, so the file must still exist after the question.
    presenter.ScriptAnswer(kZarvelAnswerAlternate);
    Send(kMsgDeletePreset);
    ASSERT_EQ(presenter.Questions().size(), 1u);
    EXPECT_EQ(presenter.Questions()[0].title, "(STR_DELETE_PRESET_TITLE)");
    EXPECT_EQ(presenter.Questions()[0].defaultButton, "(STR_DELETE_PRESET_DEF_BUTTON)");
    EXPECT_NE(FileExists(folder + "/Portraits/Warm.kvpe"), 0);

    // Row 2 is still selected after the refusal, so the same message asks about the same preset
    // again.
    presenter.ScriptAnswer(kZarvelAnswerDefault);
    Send(kMsgDeletePreset);
    EXPECT_EQ(FileExists(folder + "/Portraits/Warm.kvpe"), 0);
    // The top-level file has the same name, so this shows that the category was part of the path
    // that was deleted.
    EXPECT_NE(FileExists(folder + "/Warm.kvpe"), 0);
    EXPECT_EQ(window->PresetList().Rows().size(), 2u);

    Select(1);
    presenter.ScriptAnswer(kZarvelAnswerDefault);
    Send(kMsgDeletePreset);
    // Questions add up over the test, so the latest one is at the back.
    EXPECT_EQ(presenter.Questions().back().title, "(STR_DELETE_CATEGORY_TITLE)");
    EXPECT_EQ(model.PresetLibrary().FindCategory("Portraits"), nullptr);
    EXPECT_EQ(window->PresetList().Rows().size(), 1u);
}

TEST_F(ProControllerTest, WithAllSnapshotsTakenTheButtonOffersToReplaceOne)
{
    // Fills each user slot without a menu. One more snapshot then has to replace a taken one, and
    // its menu has 7 items: the heading and six snapshots.
    for (int i = 0; i < KVProDialogModel::kUserSnapshotCount; ++i)
        Send(kMsgSnapshot);
    EXPECT_EQ(model.TakenSnapshotCount(), 6);
    EXPECT_FALSE(window->Called("menu 7"));

    // Makes the current settings differ from all six snapshots, so that a replaced slot can be
    // recognised by comparison.
    Send(kMsgToneBrightnessText, 33);
    window->ScriptMenuChoice(0);  // the heading cannot be chosen
    Send(kMsgSnapshot);
    ASSERT_EQ(window->MenuTitles().size(), 7u);
    EXPECT_EQ(window->MenuTitles()[0], "(STR_REPLCAE_SNAPSHOT)");
    EXPECT_EQ(window->MenuTitles()[2], "(STR_SNAPSHOT_TITLE) 2");
    EXPECT_EQ(window->MenuFlags(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
    for (int slot = KVProDialogModel::kSnapshotSlotFirstUser; slot < KVProDialogModel::kSnapshotSlotCount; ++slot)
        EXPECT_NE(*model.SnapshotAt(slot), model.mCurrentPreviewData) << slot;

    window->ScriptMenuChoice(2);  // snapshot 2
    Send(kMsgSnapshot);
    // The heading takes index 0, so choice 2 is snapshot 2, which lies one after the first user
    // slot.
    EXPECT_EQ(*model.SnapshotAt(KVProDialogModel::kSnapshotSlotFirstUser + 1), model.mCurrentPreviewData);
    EXPECT_NE(*model.SnapshotAt(KVProDialogModel::kSnapshotSlotFirstUser), model.mCurrentPreviewData);
}

TEST_F(ProControllerTest, ResetAllAsksFirstAndKeepsEverythingOnNo)
{
    Send(kMsgToneBrightnessText, 40);
    Send(kMsgSnapshot);
    // The alternate answer is Cancel: the one snapshot and the brightness of 40 must both survive
    // it.
    presenter.ScriptAnswer(kZarvelAnswerAlternate);
    Send(kMsgResetAll);
    ASSERT_EQ(presenter.Questions().size(), 1u);
    EXPECT_EQ(presenter.Questions()[0].title, "(STR_RESET_ALL_TITLE)");
    EXPECT_EQ(presenter.Questions()[0].alternateButton, "(STR_CANCEL_BUTTON)");
    EXPECT_EQ(model.TakenSnapshotCount(), 1);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 40);

    presenter.ScriptAnswer(kZarvelAnswerDefault);
    Send(kMsgResetAll);
    EXPECT_EQ(model.TakenSnapshotCount(), 0);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 0);
    EXPECT_EQ(model.undoCount(), 0u);  // nothing left to undo
    EXPECT_EQ(window->UndoItemTitle(), "undo");
    EXPECT_FALSE(window->UndoItemEnabled());
}

// The first edit records 10 and the second 20. Undo goes back to 10 and turns the item into redo,
// which then brings 20 back.
TEST_F(ProControllerTest, TheUndoItemTogglesBetweenUndoAndRedo)
{
    Send(kMsgToneBrightnessText, 10);
    EXPECT_FALSE(window->UndoItemEnabled());  // one recorded state: nothing before it
    Send(kMsgToneBrightnessText, 20);
    EXPECT_EQ(window->UndoItemTitle(), "undo");
    EXPECT_TRUE(window->UndoItemEnabled());
    Send(kMsgUndo);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 10);
    EXPECT_EQ(window->UndoItemTitle(), "redo");
    EXPECT_TRUE(window->UndoItemEnabled());
    Send(kMsgUndoRedo);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 20);
    EXPECT_EQ(window->UndoItemTitle(), "undo");
}

} // namespace

namespace {

// Side by side, two user snapshots taken; the select tool presses the
// decals at the bottom left of each side.
class ProControllerDecalsTest : public ProControllerTest {
protected:
    void SetUp() override
    {
        ProControllerTest::SetUp();
        // The view mode has to be set before the refresh, which lays out the left and right
        // viewports that the decal presses look up.
        model.m_viewMode = KVProDialogController::kViewModeSideBySideHoriz;
        ASSERT_EQ(controller->PreviewView().RefreshFromModel(), 0);
        // Snapshot 1 holds brightness 10 and snapshot 2 holds 20. The current settings stay at 20,
        // equal to snapshot 2.
        Send(kMsgToneBrightnessText, 10);
        Send(kMsgSnapshot);
        Send(kMsgToneBrightnessText, 20);
        Send(kMsgSnapshot);
        Send(kMsgSelectTool);
    }
    // Presses a side's decal and chooses a menu item (-1: dismisses it).
    void ChooseOnDecal(bool before, int item)
    {
        const ZarvelViewportManager::Viewport* side = controller->PreviewView().Viewports().GetViewportParams(
            before ? ZarvelPreviewView::kViewportLeft : ZarvelPreviewView::kViewportRight);
        ASSERT_NE(side, nullptr);
        // Queued before the press, because the menu opens and takes its choice while the mouse
        // messages are handled.
        window->ScriptMenuChoice(item);
        // Vertical first: 10 above the bottom of the pane and 5 in from the left edge of the
        // chosen side.
        const VPoint press{kPaneHeight - 10, side->x + 5};
        SendMouse(kZarvelMsgPreviewMouseDown, press);
        SendMouse(kZarvelMsgPreviewMouseUp, press);
    }
};

TEST_F(ProControllerDecalsTest, TheDecalMenusOfferTheSlotsNotOnShow)
{
    ChooseOnDecal(true, -1);
    EXPECT_EQ(window->MenuTitles(), (std::vector<std::string>{"(STR_ORIGINAL_TITLE)", "(STR_WIZARD_TITLE)",
                                                              "(STR_SNAPSHOT_TITLE) 1", "(STR_SNAPSHOT_TITLE) 2"}));
    EXPECT_EQ(window->MenuFlags(), (std::vector<int>{0, 0, 1, 1}));  // the unedited side shows, no guided settings
    // Dismissing the menu leaves the before side as it was.
    EXPECT_EQ(model.mBeforeSnapshotIndex, KVProDialogModel::kSnapshotSlotOriginal);

    const size_t start = model.undoCount();
    ChooseOnDecal(true, 2);  // snapshot 1 on the before side: never asks
    EXPECT_EQ(model.mBeforeSnapshotIndex, KVProDialogModel::kSnapshotSlotFirstUser);
    EXPECT_EQ(model.mBeforePreviewData.mToneData.mBrightness, 10);
    // Changing what the before side shows is an undo step of its own.
    EXPECT_EQ(model.undoCount(), start + 1);

    ChooseOnDecal(false, -1);
    EXPECT_EQ(window->MenuTitles()[0], "(STR_CURRENT_TITLE)");
    // Here the first item is off because the current settings are the ones on show.
    EXPECT_EQ(window->MenuFlags(), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_TRUE(presenter.Questions().empty());
}

TEST_F(ProControllerDecalsTest, LeavingAnEditedSnapshotOnTheAfterSideAsksToSaveIt)
{
    ChooseOnDecal(false, 2);  // snapshot 1 (brightness 10) onto the after side; the current state is kept in slot 0
    EXPECT_EQ(model.mCurrentSnapshotIndex, KVProDialogModel::kSnapshotSlotFirstUser);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 10);
    EXPECT_EQ(model.SnapshotAt(KVProDialogModel::kSnapshotSlotCurrent)->mToneData.mBrightness, 20);
    // No question yet: the settings being left are kept in the slot for the current state, so
    // nothing is lost.
    EXPECT_TRUE(presenter.Questions().empty());

    Send(kMsgToneBrightnessText, 15);  // the snapshot on show is edited
    presenter.ScriptAnswer(kZarvelAnswerDefault);
    ChooseOnDecal(false, 3);  // snapshot 2
    ASSERT_EQ(presenter.Questions().size(), 1u);
    EXPECT_EQ(presenter.Questions()[0].title, "(STR_SNAPSHOT_CHANGED_TITLE)");
    EXPECT_EQ(presenter.Questions()[0].defaultButton, "(STR_SAVE_BUTTON)");
    EXPECT_EQ(presenter.Questions()[0].alternateButton, "(STR_DONT_SAVE_BUTTON)");
    // Saving puts the edited 15 into snapshot 1 before snapshot 2 is loaded, which brings the
    // current brightness to 20.
    EXPECT_EQ(model.SnapshotAt(KVProDialogModel::kSnapshotSlotFirstUser)->mToneData.mBrightness, 15);
    EXPECT_EQ(model.mCurrentPreviewData.mToneData.mBrightness, 20);

    Send(kMsgToneBrightnessText, 25);
    presenter.ScriptAnswer(kZarvelAnswerAlternate);  // don't save
    ChooseOnDecal(false, 2);
    // The edit to 25 is dropped, so snapshot 2 keeps the 20 it was taken with.
    EXPECT_EQ(model.SnapshotAt(KVProDialogModel::kSnapshotSlotFirstUser + 1)->mToneData.mBrightness, 20);
}

} // namespace
