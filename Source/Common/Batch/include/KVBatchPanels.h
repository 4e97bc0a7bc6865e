#pragma once

#include <functional>
#include <optional>
#include <string>

// The panels of a batch run, as the run sees them: the progress panel
// (file line, status line, bar, Cancel), the naming-conflict panel, the
// summary and the settings-error panel. Every call comes on the main
// thread; Pump lets the progress panel handle what the user did since the
// last call. The Qt panels implement it.
class KVBatchPanels {
public:
    enum SummaryAnswer : int { kSummaryOK = 0, kSummaryShowLog = 6 };

    virtual ~KVBatchPanels() = default;

    // onCancel runs when the panel's Cancel is pressed.
    virtual void ShowProgress(int maximum, std::function<void()> onCancel) = 0;
    // A text that is absent keeps what the panel's interface file shows.
    virtual void SetProgress(int value, const std::optional<std::string>& status) = 0;
    virtual void SetFileLine(const std::optional<std::string>& line) = 0;
    virtual void Pump() = 0;
    virtual void CloseProgress() = 0;

    // The answer of the button pressed (BatchProgress::ConflictAnswer);
    // closing the panel otherwise answers Abort.
    virtual int RunNamingConflict(const std::optional<std::string>& text) = 0;
    virtual int RunSummary(const std::optional<std::string>& text) = 0;
    virtual void RunSettingsError(const std::optional<std::string>& text) = 0;
};
