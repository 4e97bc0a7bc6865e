#pragma once

class KVProDialogModel;
class KVWizardDialogModel;

// A work-mode controller as the launch code drives it: construct, SetModel
// (the caller keeps the model and deletes it after the controller), Init
// makes its window (0 or the failing code), then Run shows it modally and
// answers a dialog result (KVDialogResult), or RunAutoPilot renders the
// model's settings at full resolution without showing a window and writes
// them to the host (0 or the failing code); then delete.
class KVModeController {
public:
    virtual ~KVModeController() = default;
    [[nodiscard]] virtual int Init() = 0;
    virtual int Run() = 0;
    [[nodiscard]] virtual int RunAutoPilot() = 0;
};

class KVWizardModeController : public KVModeController {
public:
    virtual void SetModel(KVWizardDialogModel* model) = 0;
};

class KVProModeController : public KVModeController {
public:
    virtual void SetModel(KVProDialogModel* model) = 0;
};

// Dialog results of a work-mode window.
enum KVDialogResult : int {
    kDialogResultOK = 1,
    kDialogResultCancel = 2,
    kDialogResultSwitchMode = 3,
    kDialogResultBatch = 4,
};
