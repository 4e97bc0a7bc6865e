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

    static void Install(KVBatchWindows windows);
    static KVBatchWindows Installed();
};
