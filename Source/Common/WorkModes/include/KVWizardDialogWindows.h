#pragma once

#include "KVModeDialogWindows.h"
#include "Kalvane_WizardDialog.h"
#include "Kalvane_WizardDialogHeadless.h"

// The guided window a run gets.
using KVWizardDialogWindows = KVModeDialogWindows<Kalvane_WizardDialog, Kalvane_WizardDialogHeadless>;
