#pragma once

#include <cstdint>

#include "KVAutomationServices.h"

// The batch command with windows: the batch dialog on the settings of the
// last run, kept again as the last-used settings whatever the dialog's end
// (a cancelled dialog keeps its edits too), then, on Apply, the batch run
// with its panels. The windows come from the installed KVBatchWindows.
class KVBatchDialogCommand final : public KVBatchCommand {
public:
    // 0 applied (the batch has run), kBatchDialogCancelled, -1 when the
    // dialog was closed otherwise, or 1003 without windows (logged).
    int32_t DoBatch(ProStateData* state) override;

    // The command the automation plug-in installs once its windows are in.
    static KVBatchDialogCommand& Shared();
};
