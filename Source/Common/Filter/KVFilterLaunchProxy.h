#pragma once

#include <string>

#include "ZarvelPluginInterface.h"

class KVBatchStackSource;
class ZarvelModel;

// Modes of an interactive launch.
enum KVLaunchMode : int {
    kLaunchModeWizard = 1,
    kLaunchModePro = 2,
};

// One interactive launch, passed between its mode runs.
struct tagLaunchData {
    long width = 0;
    long height = 0;
    int modeMask = 0;
    int result = 0;
    int nextMode = 0;
    PIActionDescriptor descriptor = nullptr;
};

// Alerts of a failed interactive launch.
constexpr int kAlertOutOfMemory = 16108;
constexpr int kAlertLaunchFailed = 16109;

// The launch code: what the filter entry runs once the hidden requests are
// ruled out, and the batch request. Statuses are 0, -128 for a cancel by
// the user, or the failing code; a failure is never answered as success.
// Everything runs on the host's main thread inside one filter call, through
// SuiteHouse's record and the installed KVFilterServices.

// The interactive launch when the host shows dialogs, else a replay of the
// recorded settings.
[[nodiscard]] long DoFilter(PIActionDescriptor descriptor);
[[nodiscard]] long RunMainDialog(PIActionDescriptor descriptor);
[[nodiscard]] long RunWizardDialog(tagLaunchData& launch);
[[nodiscard]] long RunProDialog(tagLaunchData& launch);
[[nodiscard]] long RunNonUIWizardDialog(PIActionDescriptor descriptor);
[[nodiscard]] long RunNonUIProDialog(PIActionDescriptor descriptor);
// Applies a running batch's settings silently. 0 for a null batch or one
// with nothing to apply.
[[nodiscard]] long BatchFilterApplyStack(KVBatchStackSource* batch);
// Hands the composites under Abov and Blow to the model. 0; "PARM" for an
// address that is no live cache (logged, nothing handed in).
[[nodiscard]] long SetSurroundingLayers(ZarvelModel* model, PIActionDescriptor descriptor);
void ShowWelcomeDialog();
void DoWelcomeDialog();
// Opens a help document named by a localised key. The opener's status.
[[nodiscard]] int LaunchFile(const std::string& key);
bool DoNotShowUI();
// Whether the current call plays silently (the host's silent play or the
// filter's own no-UI flag): no window may open.
bool IsSilentPlay();
// The launch progress window with the text of a strings key, and hidden.
void ShowProgress(const char* key);
void HideProgress();
bool ApplyToNewLayer();
