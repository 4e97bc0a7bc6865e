#pragma once

#include "KVDialogMessages.h"

// The message ids that only the guided window posts to its controller,
// beside the shared ones of KVDialogMessages. Every guided window action
// sends its control's value as the parameter (0 for buttons, cells and
// menu items) and 0.0 as the value.
enum KVWizardMessage : int {
    kMsgDropperTool = 12,
    kMsgScreenModeRegular = 34,
    kMsgScreenModeBlack = 35,
    kMsgScreenModeWhite = 36,
    kMsgScreenModeGray = 37,
    kMsgStepSliderChanged = 77,  // param: the slider's value
    kMsgPreviousStep = 78,
    kMsgCurrentStep = 79,
    kMsgNextStep = 80,
    kMsgGoPro = 81,
    kMsgMoreInfo = 82,
    kMsgProMenuItem = 88,
    kMsgPreviewRefresh = 10000,
};
