/*
 * Holds the tables that tie each pane control's message to its outlets, range, model setter and
 * state reader, and the lookups over them. A handler finds a row by message and calls its setter
 * on the model; a refresh walks the rows and reads the shown value back from a ProStateData. Rows
 * are filled by position, so their values must keep the field order of the structs, and a new
 * field in the middle of a struct shifts every value after it. Fields with defaults come last and
 * are written only where a row differs.
 */
#include "KVProPaneControls.h"

#include <algorithm>
#include <iterator>

#include "KVProMessages.h"

namespace {

using M = KVProDialogModel;
// Short names that keep the rows narrow. For a drag that sends 1.0, 1.0 and then 0, a kFinal row
// allows one undo state, at the end, while a kAlways row allows one for each of the three.
constexpr auto kAlways = KVTextUndo::kAlways;
constexpr auto kFinal = KVTextUndo::kWhenFinal;

// These return references into the state passed in, so nothing is copied until a row's reader
// takes its one value. The readers wrap plain amounts in int{...}, which stops compiling if a
// field is ever given a type that might not fit an int.
const ProToneData& Tone(const ProStateData& s) { return s.mToneData; }
const ProColorData& Colour(const ProStateData& s) { return s.mColorData; }
const ProEpiblendData& Skin(const ProStateData& s) { return s.mEpiblendData; }
const ProDetailData& Detail(const ProStateData& s) { return s.mDetailData; }

// The two sides of a signed colour amount.
int Positive(int amount) { return std::max(amount, 0); }
// Red and cyan share one signed amount, as do green and magenta, and blue and yellow. With
// mRedAmount at -12 the cyan row shows 12 and the red row 0; at 12 it is the other way round. Both
// rows of a pair therefore name the same setter and differ in sign, and setting one side moves the
// other to 0.
int Negative(int amount) { return std::max(-amount, 0); }

// clang-format off
const KVProSliderRow kSliderRows[] = {
    {kPaneTone, kMsgToneBrightnessSlider, kMsgToneBrightnessText, "ToneBrightnessSlider", "ToneBrightnessTextBox",
     200, 100, 1, -100, 100, kFinal, &M::setToneBrightness, [](const ProStateData& s) { return int{Tone(s).mBrightness}; }},
    {kPaneTone, kMsgToneContrastSlider, kMsgToneContrastText, "ToneContrastSlider", "ToneContrastTextBox",
     100, 50, 1, -50, 50, kFinal, &M::setToneContrast, [](const ProStateData& s) { return int{Tone(s).mContrast}; }},
    {kPaneTone, kMsgToneDREStrengthSlider, kMsgToneDREStrengthText, "ToneDREStrengthSlider", "ToneDREStrengthTextBox",
     100, 0, 1, 0, 100, kFinal, &M::setToneDREStrength, [](const ProStateData& s) { return int{Tone(s).mDREStrength}; }},
    {kPaneTone, kMsgToneFillLightSlider, kMsgToneFillLightText, "ToneDREFillLightOffsetSlider",
     "ToneDREFillLightOffsetTextBox", 100, 0, 1, 0, 100, kFinal, &M::setToneDREFillLightOffset,
     [](const ProStateData& s) { return int{Tone(s).mFillLightAmount}; }},
    {kPaneTone, kMsgToneRecoverySlider, kMsgToneRecoveryText, "ToneDRERecoveryOffsetSlider",
     "ToneDRERecoveryOffsetTextBox", 100, 0, 1, 0, 100, kFinal, &M::setToneDRERecoveryOffset,
     [](const ProStateData& s) { return int{Tone(s).mRecoveryAmount}; }},
    {kPaneTone, kMsgToneClaritySlider, kMsgToneClarityText, "ToneClaritySlider", "ToneClarityTextBox",
     100, 0, 1, 0, 100, kAlways, &M::setToneClarity, [](const ProStateData& s) { return int{Tone(s).mClarityAmount}; }},
    {kPaneTone, kMsgTonePunchSlider, kMsgTonePunchText, "TonePunchSlider", "TonePunchTextBox",
     100, 0, 1, 0, 100, kAlways, &M::setTonePunch, [](const ProStateData& s) { return int{Tone(s).mPunchAmount}; }},

    {kPaneColor, kMsgColorRedSlider, kMsgColorRedText, "ColorRedSlider", "ColorRedTextBox",
     30, 0, 1, 0, 30, kAlways, &M::setColorRed, [](const ProStateData& s) { return Positive(Colour(s).mRedAmount); }},
    {kPaneColor, kMsgColorGreenSlider, kMsgColorGreenText, "ColorGreenSlider", "ColorGreenTextBox",
     30, 0, 1, 0, 30, kAlways, &M::setColorGreen, [](const ProStateData& s) { return Positive(Colour(s).mGreenAmount); }},
    {kPaneColor, kMsgColorBlueSlider, kMsgColorBlueText, "ColorBlueSlider", "ColorBlueTextBox",
     30, 0, 1, 0, 30, kAlways, &M::setColorBlue, [](const ProStateData& s) { return Positive(Colour(s).mBlueAmount); }},
    {kPaneColor, kMsgColorCyanSlider, kMsgColorCyanText, "ColorCyanSlider", "ColorCyanTextBox",
     30, 0, -1, 0, 30, kAlways, &M::setColorRed, [](const ProStateData& s) { return Negative(Colour(s).mRedAmount); }},
    {kPaneColor, kMsgColorMagentaSlider, kMsgColorMagentaText, "ColorMagentaSlider", "ColorMagentaTextBox",
     30, 0, -1, 0, 30, kAlways, &M::setColorGreen, [](const ProStateData& s) { return Negative(Colour(s).mGreenAmount); }},
    {kPaneColor, kMsgColorYellowSlider, kMsgColorYellowText, "ColorYellowSlider", "ColorYellowTextBox",
     30, 0, -1, 0, 30, kAlways, &M::setColorBlue, [](const ProStateData& s) { return Negative(Colour(s).mBlueAmount); }},
    {kPaneColor, kMsgColorVibranceSlider, kMsgColorVibranceText, "ColorVibranceSlider", "ColorVibranceTextBox",
     200, 100, 1, -100, 100, kAlways, &M::setColorVibrance,
     [](const ProStateData& s) { return int{Colour(s).mVibranceAmount}; }},
    {kPaneColor, kMsgColorGraySlider, kMsgColorGrayText, "ColorGraySlider", "ColorGrayTextBox",
     100, 0, 1, 0, 100, kAlways, &M::setColorGrayPurity,
     [](const ProStateData& s) { return int{Colour(s).mGrayPurityAmount}; }, true},
    {kPaneColor, kMsgColorThresholdSlider, kMsgColorThresholdText, "ColorThresholdSlider", "ColorThresholdTextBox",
     30, 0, 1, 0, 30, kAlways, &M::setColorThreshold,
     [](const ProStateData& s) { return int{Colour(s).mGrayThresholdAmount}; }, true},

    {kPaneEpiblend, kMsgEpiblendFadeSlider, kMsgEpiblendFadeText, "EpiblendFadeSlider", "EpiblendFadeTextBox",
     100, 0, 1, 0, 100, kAlways, &M::setEpiblendFade, [](const ProStateData& s) { return int{Skin(s).mFadeAmount}; }},
    {kPaneEpiblend, kMsgEpiblendWarmthSlider, kMsgEpiblendWarmthText, "EpiblendWarmthSlider", "EpiblendWarmthTextBox",
     100, 0, 1, 0, 100, kFinal, &M::setEpiblendWarmth, [](const ProStateData& s) { return int{Skin(s).mSaturation}; }},
    // The hue has only the preview control; its accepted range is the
    // model's hue range (the row's own is the full byte).
    {kPaneEpiblend, 0, kMsgEpiblendHueText, nullptr, nullptr,
     0, 0, 1, 0, 255, kFinal, &M::setEpiblendHue, [](const ProStateData& s) { return int{Skin(s).mHue}; }},

    {kPaneDetail, kMsgDetailSharpenSlider, kMsgDetailSharpenText, "DetailSharpenSlider", "DetailSharpenTextBox",
     300, 0, 1, 0, 300, kFinal, &M::setDetailSharpen,
     [](const ProStateData& s) { return int{Detail(s).mSharpeningAmount}; }, false, true},
    // Reduce noise: shown like the others, so its slider and field show the
    // value the preview's arrow keys and drags set.
    {kPaneDetail, kMsgDetailNoiseSlider, kMsgDetailNoiseText, "DetailReduceSlider", "DetailReduceTextBox",
     100, 0, 1, 0, 100, kFinal, &M::setDetailNoise,
     [](const ProStateData& s) { return int{Detail(s).mReduceNoiseAmount}; }, false, true},
};

// The last value decides how a message's parameter is read: -1 switches auto cast removal on,
// since any non-zero value does there, but switches the other rows off, since they need 1 or more.
// The black point row has no outlet, so its message is still found here, but code that shows
// values must test the outlet for null before using it.
const KVProCheckRow kCheckRows[] = {
    {kPaneTone, kMsgToneDRECheckBox, "ToneDynamicRangeEnhanceCheckBox", &M::EnableDravik,
     [](const ProStateData& s) { return Tone(s).m_bDravikEnabled; }, false},
    {kPaneTone, kMsgToneBlackPointCheckBox, nullptr, &M::EnableDREBlackPointEnhance,
     [](const ProStateData& s) { return Tone(s).mEnableBlackPoint; }, false},
    {kPaneColor, kMsgColorAutoCastCheckBox, "ColorAutoCastRemovalCheckBox", &M::setAutoCastRemoval,
     [](const ProStateData& s) { return Colour(s).mAutoCastRemoval; }, true},
    {kPaneColor, kMsgColorOnOff, "ColorOnOffButton", &M::EnableColorColors,
     [](const ProStateData& s) { return Colour(s).mEnableColors; }, false},
    {kPaneColor, kMsgColorAMCCheckBox, "ColorAMCCheckBox", &M::EnableColorAMC,
     [](const ProStateData& s) { return Colour(s).mEnableAMC; }, false},
    {kPaneEpiblend, kMsgEpiblendCSOCheckBox, "EpiblendCSOCheckBox", &M::enableEpiblendCSO,
     [](const ProStateData& s) { return Skin(s).mEnableCSO; }, false},
    {kPaneDetail, kMsgDetailOnOff, "DetailEnableOnOffButton", &M::enableDetail,
     [](const ProStateData& s) { return Detail(s).mEnableDetailMode; }, false},
    {kPaneDetail, kMsgDetailDSShadowCheckBox, "DetailDSShadowCheckBox", &M::enableDetailDSShadow,
     [](const ProStateData& s) { return Detail(s).mEnableDSShadows; }, false},
    {kPaneDetail, kMsgDetailDSHighlightCheckBox, "DetailDSHighlightsCheckBox", &M::enableDetailDSHighlight,
     [](const ProStateData& s) { return Detail(s).mEnableDSHighlights; }, false},
    {kPaneDetail, kMsgDetailDSSkinCheckBox, "DetailDSSkinCheckBox", &M::enableDetailDSSkin,
     [](const ProStateData& s) { return Detail(s).mEnableDSSkin; }, false},
};

// Buttons have no state to show, so their rows carry no pane, outlet or reader, and no span of
// them is offered below. Each action is a model method without arguments whose bool result goes to
// the caller.
const KVProButtonRow kButtonRows[] = {
    {kMsgToneReset, &M::resetTone},
    {kMsgToneAuto, &M::autoTone},
    {kMsgColorReset, &M::resetColor},
    {kMsgEpiblendReset, &M::resetEpiblend},
    {kMsgDetailReset, &M::resetDetail},
};
// clang-format on

template <class Row, size_t N, class Matches>
const Row* Find(const Row (&rows)[N], Matches matches)
{
    // The first match wins, so a message id used twice in one table would leave the later row out
    // of reach.
    const Row* found = std::find_if(std::begin(rows), std::end(rows), matches);
    return found != std::end(rows) ? found : nullptr;
}

} // namespace

// A slider and its text field lead to the same row, so the caller must compare the message with
// the row's two ids to know which one sent it. Message 0 is refused because the hue row stores 0
// for its absent slider and would otherwise match it.
const KVProSliderRow* FindSliderRow(int message)
{
    return Find(kSliderRows, [message](const KVProSliderRow& row) {
        return message != 0 && (row.sliderMessage == message || row.textMessage == message);
    });
}

// No test for 0 is needed here, as each check row has a message of its own.
const KVProCheckRow* FindCheckRow(int message)
{
    return Find(kCheckRows, [message](const KVProCheckRow& row) { return row.message == message; });
}

const KVProButtonRow* FindButtonRow(int message)
{
    return Find(kButtonRows, [message](const KVProButtonRow& row) { return row.message == message; });
}

// The spans point at constant tables that last as long as the program, so callers may keep them
// and the row pointers from the lookups. The rows come in pane order.
std::span<const KVProSliderRow> SliderRows() { return kSliderRows; }

std::span<const KVProCheckRow> CheckRows() { return kCheckRows; }
