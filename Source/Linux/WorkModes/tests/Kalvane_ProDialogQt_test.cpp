// The full-control window on Qt: its interface files and outlets, its
// panes and their stored states, its ending actions, and a run of the real
// full-control controller on a real photo driven as a user would.
#include "Kalvane_ProDialogQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <cstring>
#include <vector>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageProperties.h"
#include "KVDropperDialogController.h"
#include "KVLookupData.h"
#include "KVPreferences.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVProMessages.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZVWCollapsibleView.h"
#include "ZarvelCacheRef.h"
#include "ZarvelControl.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelScriptedDialogPresenter.h"
#include "support/ModalRobot.h"
#include "support/ProWindowDriving.h"
#include "support/SamplePhotoCache.h"
#include "support/SliderKnob.h"

namespace {

// Every outlet the controller and the window's actions reach by name.
const char* const kOutlets[] = {
    "ApplyButton", "CancelButton", "PreviewView", "PreviewControl", "FitButton", "OneToOneButton", "TwoToOneButton",
    "FourToOneButton", "PanModeButton", "ZoomModeButton", "SelectModeButton", "PreviewViewModeButton",
    "ShowPreviewCheckBox", "_logoButton", "EpiblendModeButton", "ColorModeButton", "ToneModeButton",
    "DetailModeButton", "WizardButton", "SnapshotButton", "NavView", "NavViewInfoBeforeRed",
    "NavViewInfoBeforeGreen", "NavViewInfoBeforeBlue", "NavViewInfoAfterRed", "NavViewInfoAfterGreen",
    "NavViewInfoAfterBlue", "InstructionsLabel", "InstructionsCollapsibleView", "ToneCollapsibleView",
    "ToneBrightnessSlider", "ToneBrightnessTextBox", "ToneContrastSlider", "ToneContrastTextBox",
    "ToneDREStrengthSlider", "ToneDREStrengthTextBox", "ToneDREFillLightOffsetSlider",
    "ToneDREFillLightOffsetTextBox", "ToneDRERecoveryOffsetSlider", "ToneDRERecoveryOffsetTextBox",
    "ToneClaritySlider", "ToneClarityTextBox", "TonePunchSlider", "TonePunchTextBox",
    "ToneDynamicRangeEnhanceCheckBox", "ToneDREBlackPointCheckBox", "ColorCollapsibleView",
    "ColorAutoCastRemovalCheckBox", "ColorAMCCheckBox", "ColorOnOffButton", "ColorRedSlider", "ColorRedTextBox",
    "ColorGreenSlider", "ColorGreenTextBox", "ColorBlueSlider", "ColorBlueTextBox", "ColorCyanSlider",
    "ColorCyanTextBox", "ColorMagentaSlider", "ColorMagentaTextBox", "ColorYellowSlider", "ColorYellowTextBox",
    "ColorVibranceSlider", "ColorVibranceTextBox", "ColorGraySlider", "ColorGrayTextBox", "ColorThresholdSlider",
    "ColorThresholdTextBox", "ColorDropperButton", "EpiblendCollapsibleView", "EpiblendDropperButton",
    "EpiblendLibraryPopUpButton", "EpiblendCSOCheckBox", "EpiblendFadeSlider", "EpiblendFadeTextBox",
    "EpiblendWarmthSlider", "EpiblendWarmthTextBox", "DetailCollapsibleView", "DetailSharpenSlider",
    "DetailSharpenTextBox", "DetailReduceSlider", "DetailReduceTextBox", "DetailDSShadowCheckBox",
    "DetailDSHighlightsCheckBox", "DetailDSSkinCheckBox", "DetailEnableOnOffButton", "PresetCollapsibleView",
    "_presetsBottomMarginView", "_addPresetButton", "_deletePresetButton", "_presetsList", "_previewWell",
    "_toolbarView", "_modePreviewWell", "_collapsiblePanesView", "_panesWell", "_panesScrollView",
    "_collapsibleNavigatorPane", "_navigatorWell", "_spacerView", "_navigatorBottomPanel", "_miniSpacerView"};

// Drags a slider's knob by a number of pixels along its groove.
void DragSlider(QSlider& slider, int pixels)
{
    // The knob's place comes from the style, because a press on the groove beside it wouldn't pick
    // the knob up and the moves would drag nothing.
    const QPoint knob = StyledSliderKnob(slider).center();
    QTest::mousePress(&slider, Qt::LeftButton, {}, knob);
    // Four moves make a gradual drag: 40 pixels go as 10, 20, 30, 40, and 10 pixels as 2, 5, 7, 10
    // by integer division. A negative number drags to the left. How far the value moves depends on
    // the slider's width and range.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&slider, knob + QPoint(pixels * step / 4, 0));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, knob + QPoint(pixels, 0));
}

class ProWindowQt : public ::testing::Test {
protected:
    // Gets the Qt application up before a test body makes its first widget, which Qt requires.
    void SetUp() override { QtTestApp(); }
    // Gives each test its own home, made with the fixture and so before SetUp. The checks of a
    // first run hold only if no frame or pane state stored by another test can be found.
    ScopedTestHome home;
};

TEST_F(ProWindowQt, EveryOutletIsBoundAndThePanesStackInOrder)
{
    auto window = Kalvane_ProDialogQt::Make();
    ASSERT_NE(window, nullptr);
    for (const char* outlet : kOutlets)
        EXPECT_NE(window->Outlet(outlet), nullptr) << "missing outlet " << outlet;
    ZVWCollapsiblePanesView& panes = *window->PanesView();
    ASSERT_EQ(panes.NumberOfPanes(), Kalvane_ProDialogQt::kPaneCount);
    // Ties the stacking order to the table of pane files: the pane at each index must carry the
    // name of the file at the same index. Code that addresses panes by index relies on this match.
    for (int pane = 0; pane < Kalvane_ProDialogQt::kPaneCount; ++pane)
        EXPECT_EQ(panes.CollapsibleViewAtIndex(pane)->Name().toStdString(),
                  std::string(Kalvane_ProDialogQt::kPaneFiles[pane]) + ".nib");
    EXPECT_EQ(window->windowTitle(), "Kalvane");
    // An unknown name is answered with null, so callers that pass a doubtful name have to test the
    // result.
    EXPECT_EQ(window->control("NoSuchOutlet"), nullptr);

    // First run: the tone pane shown, its button alone on; the window
    // covers the screen's usable area.
    EXPECT_EQ(window->SelectedMode(), 0);
    EXPECT_TRUE(OutletOf<QAbstractButton>(*window, "ToneModeButton").isChecked());
    EXPECT_FALSE(OutletOf<QAbstractButton>(*window, "ColorModeButton").isChecked());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->Window()->geometry().size(), area.size());
    EXPECT_EQ(window->Window()->geometry().center(), area.center()) << "centred on the screen";
}

struct ModeCase {
    int mode;
    const char* pane;
};

TEST_F(ProWindowQt, AModeShowsItsPaneOnePointBelowTheInstructionsAndAboveThePresets)
{
    auto window = Kalvane_ProDialogQt::Make();
    ASSERT_NE(window, nullptr);
    const ModeCase cases[] = {{0, "ToneCollapsibleView"},
                              {1, "ColorCollapsibleView"},
                              {2, "EpiblendCollapsibleView"},
                              {3, "DetailCollapsibleView"}};
    // Read once before the modes change, so the instructions pane must keep its place and height
    // through every switch.
    const QRect top = OutletOf(*window, "InstructionsCollapsibleView").geometry();
    for (const ModeCase& shown : cases) {
        SCOPED_TRACE(shown.pane);
        window->SetupControlPanes(shown.mode);
        // Exactly one of the four panes may be shown. isHidden looks at the widget's own hidden
        // flag and so works although the window isn't open yet, where isVisible would be false for
        // all of them.
        for (const ModeCase& other : cases)
            EXPECT_EQ(OutletOf(*window, other.pane).isHidden(), other.mode != shown.mode) << other.pane;
        const QRect pane = OutletOf(*window, shown.pane).geometry();
        // With the instructions at y 0 and 60 high, the mode's pane starts at 61; if that is 200
        // high, the presets start at 262. As panes differ in height, the presets have to be placed
        // anew at each switch.
        EXPECT_EQ(pane.y(), top.y() + top.height() + 1);
        EXPECT_EQ(OutletOf(*window, "PresetCollapsibleView").y(), pane.y() + pane.height() + 1);
    }
    // No mode: every mode pane hidden and every mode button off.
    window->SetupControlPanes(7);
    // A number without a pane is kept as given, neither clamped nor replaced by a default.
    EXPECT_EQ(window->SelectedMode(), 7);
    for (const ModeCase& other : cases)
        EXPECT_TRUE(OutletOf(*window, other.pane).isHidden()) << other.pane;
    for (const char* button : {"ToneModeButton", "ColorModeButton", "EpiblendModeButton", "DetailModeButton"})
        EXPECT_FALSE(OutletOf<QAbstractButton>(*window, button).isChecked()) << button;
}

TEST_F(ProWindowQt, ToolsAreExclusiveAndEachPostsItsMessage)
{
    auto window = Kalvane_ProDialogQt::Make();
    ASSERT_NE(window, nullptr);
    RecordingHandler handler;
    window->setEventHandler(&handler);
    // The handler is already attached, so the exact list below also shows that selecting a pane
    // posts nothing. Mode 1 brings up the colour pane, which holds the dropper button clicked
    // next.
    window->SetupControlPanes(1);
    window->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    Click(*window, "ColorDropperButton");
    Click(*window, "PanModeButton");
    EXPECT_FALSE(OutletOf<QAbstractButton>(*window, "ColorDropperButton").isChecked());
    EXPECT_TRUE(OutletOf<QAbstractButton>(*window, "PanModeButton").isChecked());
    // Two clicks give two messages in click order. The dropper's button goes off when Pan is
    // chosen, but this sends no message of its own.
    const std::vector<std::pair<int, long>> expected{{kMsgColorDropperTool, 0}, {kMsgPanTool, 0}};
    EXPECT_EQ(handler.posted, expected);
    // The handler is declared after the window and so is destroyed first. Detaching it keeps the
    // window from holding a pointer to a dead object during its own destruction.
    window->setEventHandler(nullptr);
}

// One way to end the window. The name is the button to click, or "close" for the window's own
// close; answer is what the handler returns to posted messages; result is what doModal must
// return; posted lists the messages in order.
struct EndingCase {
    const char* name;
    long answer;
    int result;
    std::vector<int> posted;
};

TEST_F(ProWindowQt, EndingActionsCloseWithTheirResultsOnlyWhenTheControllerAgrees)
{
    // The results are 1 for Apply, 2 for Cancel and 3 for the wizard. Cancel and a plain close
    // post nothing, so the controller has no say in them and their answer of 0 has no effect.
    const EndingCase cases[] = {
        {"ApplyButton", 1, 1, {kMsgOK}},
        {"WizardButton", 1, 3, {kMsgWizardMode, kMsgDropperWindowClosed}},
        {"CancelButton", 0, 2, {}},
        {"close", 0, 2, {}},           // a close by the window manager is Cancel
        {"ApplyButton", 0, 2, {kMsgOK}},  // refused: the window stays open until closed
    };
    for (const EndingCase& ending : cases) {
        SCOPED_TRACE(ending.name);
        auto window = Kalvane_ProDialogQt::Make();
        ASSERT_NE(window, nullptr);
        RecordingHandler handler;
        handler.answer = ending.answer;
        window->setEventHandler(&handler);
        bool stillOpen = false;
        // doModal blocks until the window ends, so the clicks have to come from the robot, which
        // is set up beforehand and acts on the open window.
        ModalRobot robot("_window", [&](QWidget& shown) {
            // The window becomes main once the display activates it, which
            // a slow machine does after the robot's turn has come.
            (void)QTest::qWaitFor([&] { return handler.becameMain >= 1; }, 5000);
            if (std::string(ending.name) == "close") {
                shown.close();
                return;
            }
            Click(*window, ending.name);
            // Read straight after the click. A refused Apply leaves the window open, and without
            // the close below doModal would never return; that close is also why the refused case
            // ends with 2.
            stillOpen = shown.isVisible();
            if (stillOpen)
                shown.close();
        });
        EXPECT_EQ(window->doModal(), ending.result);
        // Only the case with Apply and an answer of 0 may find the window still open; in each
        // other case the click or the close must have ended it.
        EXPECT_EQ(stillOpen, ending.answer == 0 && std::string(ending.name) == "ApplyButton");
        EXPECT_EQ(handler.Messages(), ending.posted);
        EXPECT_GE(handler.becameMain, 1) << "the shown window became the main one";
        window->setEventHandler(nullptr);
    }
}

TEST_F(ProWindowQt, AFrameSavedOnAScreenThatIsGoneComesBackOnScreen)
{
    {
        KVPreferences preferences;
        // The text holds x, y, width and height. The preferences object lives in its own block, so
        // it is written out and gone before the window reads the stored frame.
        ASSERT_EQ(preferences.putString(KVPreferences::kProWindowFrame, "5000 4000 1000 700"), 0);
        ASSERT_EQ(preferences.synchronize(), 0);
    }
    auto window = Kalvane_ProDialogQt::Make();
    ASSERT_NE(window, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the position is corrected and the stored size is kept, so the test needs a screen with
    // room for 1000x700 and its decorations.
    EXPECT_EQ(window->Window()->size(), QSize(1000, 700));
    EXPECT_TRUE(screen.contains(window->Window()->frameGeometry())) << "restored on the screen";
}

TEST_F(ProWindowQt, FrameAndPaneStatesComeBackInTheNextRun)
{
    // Declared outside the block because it carries the first window's geometry over to the
    // second. The first window is destroyed at the end of the block, so its states can reach the
    // second only through what was stored.
    QRect frame;
    {
        auto window = Kalvane_ProDialogQt::Make();
        ASSERT_NE(window, nullptr);
        ModalRobot robot("_window", [&](QWidget& shown) {
            shown.setGeometry(100, 80, 1000, 720);
            window->PanesView()->CollapsibleViewAtIndex(Kalvane_ProDialogQt::kDetail)->SetExpanded(false, false);
            window->NavigatorPane()->SetExpanded(false, false);
            // Read back from the widget and not taken from the numbers set above, so the
            // comparison uses the geometry the window really had when it closed.
            frame = shown.geometry();
            Click(*window, "CancelButton");
        });
        EXPECT_EQ(window->doModal(), 2);
    }
    auto window = Kalvane_ProDialogQt::Make();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Window()->geometry(), frame);
    // Each flag starts as the opposite of what is expected, so a robot that never acts makes all
    // three checks fail.
    bool detailExpanded = true, toneExpanded = false, navigatorExpanded = true;
    ModalRobot robot("_window", [&](QWidget&) {
        detailExpanded = window->PanesView()->CollapsibleViewAtIndex(Kalvane_ProDialogQt::kDetail)->IsExpanded();
        toneExpanded = window->PanesView()->CollapsibleViewAtIndex(Kalvane_ProDialogQt::kTone)->IsExpanded();
        navigatorExpanded = window->NavigatorPane()->IsExpanded();
        Click(*window, "CancelButton");
    });
    window->doModal();
    EXPECT_FALSE(detailExpanded) << "the hidden detail pane keeps its own stored state";
    EXPECT_TRUE(toneExpanded);
    EXPECT_FALSE(navigatorExpanded);
}

// The real controller with the real window on a real photo: a click on a
// mode button, a slider drag and OK change the model and write the result.
TEST_F(ProWindowQt, TheControllerRunsInTheWindowAndAppliesADraggedSlider)
{
    ZarvelScriptedDialogPresenter presenter;
    ZarvelDialogPresenterScope presenterScope(presenter);
    SamplePhotoCache sample;
    LoadSamplePhotoCache(KV_SAMPLES_DIR "/chelsea.png", sample);
    ASSERT_TRUE(sample.cache);
    ImageBuffer& photo = sample.photo;
    // The layout is a reference into the sample's photo, and both are read again after the run to
    // compare the result, so the sample has to live to the end of the test.
    const ImageLayout& layout = photo.Layout();
    // Takes over the cache from the sample, whose own reference must not be used after this. The
    // image is declared before the model, which is handed a plain pointer to it, and so is
    // destroyed after the model.
    ZarvelCacheRef image = std::move(sample.cache);
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    KVProDialogModel model;
    ASSERT_EQ(model.Init(layout.width, layout.height, 1 << 3), 0);
    model.SetOriginalImage(image.get());
    ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    // Both states start from the same defaults, so a positive brightness at the end can only come
    // from the run.
    model.mCurrentPreviewData = ProStateData{};
    model.mBeforePreviewData = ProStateData{};

    std::vector<unsigned char> written;
    KVModeDialogHost host;
    // Packs the result without gaps: only width times 3 bytes of each row are kept, whatever the
    // distance between rows. A pixel is then found at (y * width + x) * 3, so in a result 400
    // wide, pixel (10, 2) starts at byte 2430.
    host.writeImage = [&](const ZarvelPSImageCache& result) {
        for (int y = 0; y < result.m_height; ++y)
            written.insert(written.end(), result.GetData(y), result.GetData(y) + result.m_width * 3);
        return 0;
    };
    host.isSilent = [] { return false; };
    // The factory below gives the window to the controller and keeps only this plain pointer for
    // the robot. It is valid while the controller owns the window.
    Kalvane_ProDialogQt* shownWindow = nullptr;
    KVProDialogController controller(
        [&]() -> std::unique_ptr<Kalvane_ProDialog> {
            auto made = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
            shownWindow = made.get();
            return made;
        },
        host);
    controller.SetModel(&model);
    ASSERT_EQ(controller.Init(), 0);
    // The pointer is set only by the factory, so this shows that Init has already made the window
    // before Run is called.
    ASSERT_NE(shownWindow, nullptr);

    int brightnessShown = 0;
    bool readoutShown = false;
    std::string readoutText;
    bool colorPaneShown = false;
    std::vector<int> viewModesShown;
    ModalRobot robot("_window", [&](QWidget& shown) {
        Kalvane_ProDialogQt& window = *shownWindow;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QTest::qWait(300);
        Click(window, "ColorModeButton");
        colorPaneShown = !OutletOf(window, "ColorCollapsibleView").isHidden();
        // The colour dropper over the current image opens the readout.
        Click(window, "ColorDropperButton");
        QWidget& preview = OutletOf(window, "PreviewView");
        // An eighth of the width right of the centre: in a view 800 wide, 100 pixels past the
        // middle.
        QTest::mouseMove(&preview, preview.rect().center() + QPoint(preview.width() / 8, 0));
        QTest::qWait(300);
        // The readout can be absent. The flag and text then keep their starting values and the
        // checks after the run fail, without a null pointer being followed here.
        if (KVDropperDialogController* readout = window.ColorReadout()) {
            readoutShown = readout->IsVisible();
            readoutText = readout->Panel()->findChild<QLabel*>("_pixelInfoLabel")->text().toStdString();
        }
        SaveWindowArtefact(shown, "ProWindow_color");
        // Tools are exclusive, so choosing Pan puts the dropper away before the other panes are
        // visited.
        Click(window, "PanModeButton");
        for (const char* mode : {"EpiblendModeButton", "DetailModeButton"}) {
            Click(window, mode);
            QTest::qWait(200);
            SaveWindowArtefact(shown, QString("ProWindow_") + mode);
        }
        // Every view mode in turn, back to the first.
        viewModesShown.push_back(model.m_viewMode);
        for (int viewMode = 1; viewMode <= KVProDialogController::kViewModeCount; ++viewMode) {
            Click(window, "PreviewViewModeButton");
            QTest::qWait(200);
            viewModesShown.push_back(model.m_viewMode);
            SaveWindowArtefact(shown, QString("ProWindow_viewMode%1").arg(model.m_viewMode));
        }
        // The tone pane was hidden by the earlier mode buttons and must be shown again before its
        // slider can be dragged with the mouse.
        Click(window, "ToneModeButton");
        DragSlider(OutletOf<QSlider>(window, "ToneBrightnessSlider"), 40);
        // Read before Apply, while the window is certain to exist, and compared later with the
        // brightness left in the model.
        brightnessShown = static_cast<int>(window.control("ToneBrightnessTextBox")->Value());
        QTest::qWait(500);
        SaveWindowArtefact(shown, "ProWindow_tone");
        Click(window, "ApplyButton");
    });
    EXPECT_EQ(controller.Run(), 1);
    EXPECT_TRUE(robot.acted());
    EXPECT_TRUE(colorPaneShown);
    // Six entries stand for five modes and the return to the first. A start at 0 gives 0, 1, 2, 3,
    // 4, 0, the last step being (4 + 1) % 5. The size is asserted so that the loop can't pass on a
    // shorter list.
    ASSERT_EQ(viewModesShown.size(), 6u);
    for (size_t click = 1; click < viewModesShown.size(); ++click)
        EXPECT_EQ(viewModesShown[click], (viewModesShown[click - 1] + 1) % KVProDialogController::kViewModeCount)
            << "the button steps through every view mode";
    EXPECT_TRUE(readoutShown);
    // This is the padded form of pure black, so the check asks for a reading with at least one
    // channel above zero.
    EXPECT_NE(readoutText, "R   0 G   0 B   0") << "the photo's colour";
    EXPECT_FALSE(readoutText.empty());
    EXPECT_GT(model.mCurrentPreviewData.mToneData.mBrightness, 0);
    // The text box, the model and the dragged slider have to agree, which ties what the user saw
    // to what was applied.
    EXPECT_EQ(brightnessShown, model.mCurrentPreviewData.mToneData.mBrightness);
    // Guards the indexing below: a result of another size, or one never written, stops the test
    // before any byte is read.
    ASSERT_EQ(written.size(), static_cast<size_t>(layout.width) * layout.height * 3);
    size_t brighter = 0;
    // Counts pixels whose first channel rose, each true comparison adding 1. The two sides use
    // different strides: the result has 3 bytes per pixel, the photo as many as it has planes.
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            brighter += written[(static_cast<size_t>(y) * layout.width + x) * 3] > photo.Row(y)[x * layout.Planes()];
    // The size divided by 3 is the number of pixels, and by 2 half of them: 400x300 gives 360000
    // bytes, 120000 pixels and a threshold of 60000. Not every pixel is required, since one
    // already at 255 can't get brighter.
    EXPECT_GT(brighter, written.size() / 3 / 2) << "most pixels brighter";
}

} // namespace
