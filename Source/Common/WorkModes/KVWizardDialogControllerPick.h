// The guided pick's state and the messages that wait behind its blink,
// known to every file of the controller that makes or ends them.
#pragma once

#include <algorithm>
#include <chrono>
#include <future>

#include "KVWizardDialogController.h"
#include "KVWizardDialogModel.h"
#include "KVWizardPreviewView.h"

struct KVWizardDialogController::Pick {
    bool left = false;
    // The phases are shown 0.2 s apart from the click on, however long
    // one takes to draw.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int phase = 0;
    double SecondsToNextPhase()
    {
        ++phase;
        const std::chrono::duration<double> due =
            phase * std::chrono::duration<double>(KVWizardPreviewView::kHighlightPause);
        const std::chrono::duration<double> remaining = start + due - std::chrono::steady_clock::now();
        return std::max(remaining.count(), 0.0);
    }
    // Made beside the blink at the dynamic-range step; not valid elsewhere.
    std::future<KVWizardDialogModel::DynamicRangeImages> images;
};

struct KVWizardDialogController::WaitingMessage {
    int message = 0;
    long parameter = 0;
    VPoint point;
};
