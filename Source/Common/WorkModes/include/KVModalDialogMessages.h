#pragma once

#include "KVDialogMessages.h"

// The message ids of the small modal dialogs of the work modes. The preset
// dialog also posts kMsgShowPresetsFolder and the welcome chooser
// kMsgAllTutorials, from the ids all dialogs share.
enum KVModalDialogMessage : int {
    kMsgCategoryPopUpSelection = 73,
    kMsgCheckCategoryExistence = 74,
    kMsgTextFieldValidity = 75, // param: the KVPresetField
    kMsgWelcomeWithPeople = 164,
    kMsgWelcomeWithoutPeople = 165,
    kMsgWelcomePro = 166,
    kMsgWelcomeGettingStarted = 167,
    kMsgWelcomeAlwaysPro = 168,     // param: the check box's state
    kMsgWelcomeTutorialPopup = 169, // param: the selected index
};
