#pragma once

#include <functional>
#include <memory>

#include "KVBatchPanels.h"
#include "Kalvane_BatchDialogWindow.h"

// The windows of the batch command, made by whoever can show them (the
// batch windows module, or a test). With nothing installed the batch
// command cannot run.
struct KVBatchWindows {
    std::function<std::unique_ptr<Kalvane_BatchDialogWindow>()> makeDialog;
    std::function<std::unique_ptr<KVBatchPanels>()> makePanels;
    // The toolbox's about box (the windows module links the toolbox).
    std::function<void(const char* bundleIdentifier, const char* stringsTable)> showAbout;

    static void Install(KVBatchWindows windows);
    static KVBatchWindows Installed();
};
