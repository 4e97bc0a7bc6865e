/*
 * Holds constant tables that tie widget names to message numbers, and hands them out as spans; it
 * sends no message itself. In the first table the flag is true for sliders, text boxes, check
 * boxes, the library pop-up and the on/off buttons, and false for the remaining buttons. The zoom
 * buttons share kMsgZoomStopChanged and differ only in their fourth value: 0, 8, 5 or 3. Other
 * rows leave that value out and get the struct's default. A slider and the text box of the same
 * setting have separate messages, so a receiver can tell which of them was used.
 */
#include "KVProWindowActions.h"

#include "KVProMessages.h"

namespace {

// clang-format off
const KVProWindowAction kActions[] = {
    {"FitButton", kMsgZoomStopChanged, false, 0},
    {"OneToOneButton", kMsgZoomStopChanged, false, 8},
    {"TwoToOneButton", kMsgZoomStopChanged, false, 5},
    {"FourToOneButton", kMsgZoomStopChanged, false, 3},
    {"ShowPreviewCheckBox", kMsgShowPreviewChanged, true},
    {"PreviewViewModeButton", kMsgPreviewViewModeChanged, false},
    {"SnapshotButton", kMsgSnapshot, false},
    {"_logoButton", kMsgLogoButton, false},

    {"ToneResetButton", kMsgToneReset, false},
    {"ToneAutoButton", kMsgToneAuto, false},
    {"ToneBrightnessSlider", kMsgToneBrightnessSlider, true},
    {"ToneBrightnessTextBox", kMsgToneBrightnessText, true},
    {"ToneContrastSlider", kMsgToneContrastSlider, true},
    {"ToneContrastTextBox", kMsgToneContrastText, true},
    {"ToneDynamicRangeEnhanceCheckBox", kMsgToneDRECheckBox, true},
    {"ToneDREStrengthSlider", kMsgToneDREStrengthSlider, true},
    {"ToneDREStrengthTextBox", kMsgToneDREStrengthText, true},
    {"ToneDREFillLightOffsetSlider", kMsgToneFillLightSlider, true},
    {"ToneDREFillLightOffsetTextBox", kMsgToneFillLightText, true},
    {"ToneDRERecoveryOffsetSlider", kMsgToneRecoverySlider, true},
    {"ToneDRERecoveryOffsetTextBox", kMsgToneRecoveryText, true},
    {"ToneDREBlackPointCheckBox", kMsgToneBlackPointCheckBox, true},
    {"ToneClaritySlider", kMsgToneClaritySlider, true},
    {"ToneClarityTextBox", kMsgToneClarityText, true},
    {"TonePunchSlider", kMsgTonePunchSlider, true},
    {"TonePunchTextBox", kMsgTonePunchText, true},

    {"ColorResetButton", kMsgColorReset, false},
    {"ColorAutoCastRemovalCheckBox", kMsgColorAutoCastCheckBox, true},
    {"ColorOnOffButton", kMsgColorOnOff, true},
    {"ColorRedSlider", kMsgColorRedSlider, true},
    {"ColorRedTextBox", kMsgColorRedText, true},
    {"ColorGreenSlider", kMsgColorGreenSlider, true},
    {"ColorGreenTextBox", kMsgColorGreenText, true},
    {"ColorBlueSlider", kMsgColorBlueSlider, true},
    {"ColorBlueTextBox", kMsgColorBlueText, true},
    {"ColorCyanSlider", kMsgColorCyanSlider, true},
    {"ColorCyanTextBox", kMsgColorCyanText, true},
    {"ColorMagentaSlider", kMsgColorMagentaSlider, true},
    {"ColorMagentaTextBox", kMsgColorMagentaText, true},
    {"ColorYellowSlider", kMsgColorYellowSlider, true},
    {"ColorYellowTextBox", kMsgColorYellowText, true},
    {"ColorVibranceSlider", kMsgColorVibranceSlider, true},
    {"ColorVibranceTextBox", kMsgColorVibranceText, true},
    {"ColorGraySlider", kMsgColorGraySlider, true},
    {"ColorGrayTextBox", kMsgColorGrayText, true},
    {"ColorThresholdSlider", kMsgColorThresholdSlider, true},
    {"ColorThresholdTextBox", kMsgColorThresholdText, true},
    {"ColorAMCCheckBox", kMsgColorAMCCheckBox, true},

    {"EpiblendResetButton", kMsgEpiblendReset, false},
    {"EpiblendCSOCheckBox", kMsgEpiblendCSOCheckBox, true},
    {"EpiblendFadeSlider", kMsgEpiblendFadeSlider, true},
    {"EpiblendFadeTextBox", kMsgEpiblendFadeText, true},
    {"EpiblendWarmthSlider", kMsgEpiblendWarmthSlider, true},
    {"EpiblendWarmthTextBox", kMsgEpiblendWarmthText, true},
    {"EpiblendLibraryPopUpButton", kMsgEpiblendLibraryPopUp, true},

    {"DetailResetButton", kMsgDetailReset, false},
    {"DetailEnableOnOffButton", kMsgDetailOnOff, true},
    {"DetailSharpenSlider", kMsgDetailSharpenSlider, true},
    {"DetailSharpenTextBox", kMsgDetailSharpenText, true},
    {"DetailReduceSlider", kMsgDetailNoiseSlider, true},
    {"DetailReduceTextBox", kMsgDetailNoiseText, true},
    {"DetailDSShadowCheckBox", kMsgDetailDSShadowCheckBox, true},
    {"DetailDSHighlightsCheckBox", kMsgDetailDSHighlightCheckBox, true},
    {"DetailDSSkinCheckBox", kMsgDetailDSSkinCheckBox, true},

    {"_addPresetButton", kMsgAddPreset, false},
    {"_deletePresetButton", kMsgDeletePreset, false},
    {"_findMoreOnlineButton", kMsgFindMoreOnline, false},
};

// Tool rows hold just a name and a message. Each tool has a message constant of its own, so unlike
// the zoom buttons they need no extra value to be told apart. The two droppers are listed here and
// not in the table above.
const KVProToolButton kTools[] = {
    {"ZoomModeButton", kMsgZoomTool},
    {"PanModeButton", kMsgPanTool},
    {"SelectModeButton", kMsgSelectTool},
    {"ColorDropperButton", kMsgColorDropperTool},
    {"EpiblendDropperButton", kMsgEpiblendDropperTool},
};
// clang-format on

const char* const kModeButtons[] = {"ToneModeButton", "ColorModeButton", "EpiblendModeButton", "DetailModeButton"};

} // namespace

// The span refers to the static table without copying it, so it stays valid while the program
// runs. Its length comes from the array, so a row can be added without a change here.
std::span<const KVProWindowAction> KVProWindowActions() { return kActions; }
std::span<const KVProToolButton> KVProToolButtons() { return kTools; }
// These are bare names without messages, so a caller has only the name and the position to go by.
// The order gives tone 0, colour 1, Epiblend 2 and detail 3. The menu table gives "Tone", "Colo",
// "Skin" and "Deta" the same numbers 0 to 3, and a new order here would part the two.
std::span<const char* const> KVProModeButtons() { return kModeButtons; }
