/*
 * Numbers the actions of the full-control window so that each can travel as the plain int message
 * of KVProDialogController::HandleMessage, with its details in the long parameter and the double
 * value. The enum is unscoped over int, so a name converts without a cast. Ids that a preview
 * control also sends are taken from KVPreviewControlMessage instead of being typed again, which
 * keeps sender and receiver on the same number.
 */
#pragma once

#include "KVDialogMessages.h"
#include "KVPreviewControlMessages.h"
#include "ZarvelViewMessages.h"

// The message ids that only the full-control window, its views, its
// preview controls and its menus post to the full-control controller. The
// ids both work modes share come from KVDialogMessages, the shared views'
// from ZarvelViewMessages, the preview controls' from
// KVPreviewControlMessages.
enum KVProMessage : int {
    kMsgShowPreviewChanged = 14,
    kMsgPreviewViewModeChanged = 15,
    kMsgRefreshUndoRedoMenu = 26,
    kMsgToneMode = 83,
    kMsgColorMode = 84,
    kMsgEpiblendMode = 85,
    kMsgDetailMode = 86,
    kMsgSnapshot = 89,

    // Tone pane.
    kMsgToneReset = 90,
    // In the panes below, a slider's text field has the slider's id plus one: 91 is answered by 92
    // here, and 130 by 131 for the colour threshold.
    kMsgToneBrightnessSlider = 91,
    // Arrives from the text field and from a drag in the tone preview control alike; a drag to
    // 37.8 comes as parameter 37.
    kMsgToneBrightnessText = KVPreviewControlMessage::kMsgToneBrightnessText,
    kMsgToneContrastSlider = 93,
    kMsgToneContrastText = KVPreviewControlMessage::kMsgToneContrastText,
    kMsgToneAuto = 95,
    kMsgToneDRECheckBox = 96,
    kMsgToneDREStrengthSlider = 97,
    kMsgToneDREStrengthText = 98,
    kMsgToneFillLightSlider = 99,
    kMsgToneFillLightText = 100,
    kMsgToneRecoverySlider = 101,
    kMsgToneRecoveryText = 102,
    kMsgToneBlackPointCheckBox = 105,
    kMsgToneClaritySlider = 106,
    kMsgToneClarityText = 107,
    kMsgTonePunchSlider = 108,
    kMsgTonePunchText = 109,
    // The zeros it carries are no tone values. A drag that posts 92 three times and then this id
    // asks for one undo state, not three.
    kMsgTonePreviewControlDone = KVPreviewControlMessage::kMsgTonePreviewControlChanged,

    // Colour pane.
    kMsgColorReset = 111,
    kMsgColorAutoCastCheckBox = 112,
    kMsgColorOnOff = 113,
    kMsgColorRedSlider = 114,
    kMsgColorRedText = 115,
    kMsgColorGreenSlider = 116,
    kMsgColorGreenText = 117,
    kMsgColorBlueSlider = 118,
    kMsgColorBlueText = 119,
    kMsgColorCyanSlider = 120,
    kMsgColorCyanText = 121,
    kMsgColorMagentaSlider = 122,
    kMsgColorMagentaText = 123,
    kMsgColorYellowSlider = 124,
    kMsgColorYellowText = 125,
    kMsgColorVibranceSlider = 126,
    kMsgColorVibranceText = 127,
    kMsgColorGraySlider = 128,
    kMsgColorGrayText = 129,
    kMsgColorThresholdSlider = 130,
    kMsgColorThresholdText = 131,
    kMsgColorAMCCheckBox = 132,
    kMsgColorDropperTool = 133,
    kMsgColorPreviewControlDone = KVPreviewControlMessage::kMsgColorPreviewControlChanged,
    // The parameter is an address here, not an amount, so it must not be handled like the text
    // messages above.
    kMsgColorPreviewControlValue = KVPreviewControlMessage::kMsgColorPreviewControlColorChanged,

    // Skin-tone pane.
    kMsgEpiblendReset = 136,
    kMsgEpiblendDropperTool = 137,
    kMsgEpiblendCSOCheckBox = 139,
    kMsgEpiblendFadeSlider = 140,
    kMsgEpiblendFadeText = 141,
    kMsgEpiblendWarmthSlider = 142,
    kMsgEpiblendWarmthText = KVPreviewControlMessage::kMsgEpiblendWarmthText,
    kMsgEpiblendLibraryPopUp = 144,
    // Has no slider id before it: 144 is the library pop-up.
    kMsgEpiblendHueText = KVPreviewControlMessage::kMsgEpiblendHue,
    kMsgEpiblendPreviewControlDone = KVPreviewControlMessage::kMsgEpiblendPreviewControlChanged,

    // Detail pane.
    kMsgDetailReset = 147,
    kMsgDetailOnOff = 148,
    kMsgDetailSharpenSlider = 149,
    kMsgDetailSharpenText = KVPreviewControlMessage::kMsgDetailSharpenText,
    kMsgDetailNoiseSlider = 151,
    kMsgDetailNoiseText = 152,
    kMsgDetailDSShadowCheckBox = 153,
    kMsgDetailDSHighlightCheckBox = 154,
    kMsgDetailDSSkinCheckBox = 155,
    kMsgDetailPreviewControlDone = KVPreviewControlMessage::kMsgDetailPreviewControlChanged,

    // Presets and snapshots.
    kMsgAddPreset = 158,
    kMsgEditPreset = 159,
    kMsgRenamePreset = 160,
    kMsgDeletePreset = 161,
    kMsgPresetsDoubleClick = 162,
    kMsgPresetsMouseMoved = 163,  // param: VPoint* in the list
    kMsgPopupMenuItem = 170,
    kMsgDropperWindowClosed = 172,
    kMsgSliderMouseUp = 173,

    // Far above the pane ids, which end at 173, so new ones there do not collide with these two.
    kMsgNavRefresh = 10014,
    kMsgNavDispose = 10015,
};
