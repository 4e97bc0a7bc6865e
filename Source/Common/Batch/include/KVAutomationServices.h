#pragma once

#include <cstdint>
#include <functional>

struct ProStateData;

// What the automation plug-in gets from the parts that show windows: the
// batch command (dialog, run and panels) and the product's alerts. Whoever
// provides them installs them; with nothing installed a batch cannot run
// (1003, logged) and alerts are logged.
class KVBatchCommand {
public:
    // Runs the batch dialog, and the batch when it is applied, with the
    // full-control settings handed over (or none; they stay the caller's).
    // 0 applied, kBatchDialogCancelled cancelled, else a failure.
    virtual int32_t DoBatch(ProStateData* state) = 0;

protected:
    ~KVBatchCommand() = default;
};

struct KVAutomationServices {
    KVBatchCommand* batch = nullptr;
    // A modal alert with the strings table's text for the code.
    std::function<void(int code)> doAlert;
    // The toolbox's about box for a bundle identifier and strings table.
    std::function<void(const char* bundleIdentifier, const char* stringsTable)> showAbout;

    static void Install(KVAutomationServices services);
    static KVAutomationServices Installed();
};

// The batch command through the installed services.
[[nodiscard]] int32_t DoBatch(ProStateData* state);
