#pragma once

#include "KVModeDialogWindows.h"
#include "Kalvane_ProDialog.h"
#include "Kalvane_ProDialogHeadless.h"

// The full-control window a run gets.
using KVProDialogWindows = KVModeDialogWindows<Kalvane_ProDialog, Kalvane_ProDialogHeadless>;
