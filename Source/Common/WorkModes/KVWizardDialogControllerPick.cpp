// The pick of a variation as the window shows it: the chosen side blinks
// for 0.6 s from the window's timer while the next step's images are made
// on a thread of their own, and the next step is taken when the blink
// ends. What the user does meanwhile waits for it, in order, as it would
// behind a blink that held the main thread.
#include <algorithm>
#include <chrono>

#include "KVWizardDialogController.h"
#include "KVWizardDialogControllerPick.h"
#include "KVWizardDialogModel.h"
#include "KVWizardMessages.h"
#include "KVWorkBeside.h"
#include "ZarvelMouse.h"

namespace {

// How soon a blink that ended looks again at images still in the making.
constexpr double kPickImagesPoll = 0.01;

} // namespace

void KVWizardDialogController::BeginPick(bool left)
{
    m_pick = std::make_unique<Pick>();
    m_pick->left = left;
    if (m_model->currentStep == kWizardStepDynamicRange)
        m_pick->images = KVStartBeside(m_model->DynamicRangeWork(left));
    if (!m_previewView.StartHighlight(left)) {
        FinishPick();
        return;
    }
    if (m_window->runAfter(m_pick->SecondsToNextPhase(), [this] { OnBlinkTimer(); }))
        return;
    // A window without a timer (no display): the blink holds this thread.
    do
        KVWizardPreviewView::Sleep(KVWizardPreviewView::kHighlightPause);
    while (m_previewView.NextHighlightPhase());
    FinishPick();
}

void KVWizardDialogController::OnBlinkTimer()
{
    if (!m_pick || !m_window)
        return;
    if (m_previewView.NextHighlightPhase()) {
        (void)m_window->runAfter(m_pick->SecondsToNextPhase(), [this] { OnBlinkTimer(); });
        return;
    }
    FinishPick();
}

void KVWizardDialogController::FinishPick()
{
    std::future<KVWizardDialogModel::DynamicRangeImages>& images = m_pick->images;
    if (images.valid() && images.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
        m_window->runAfter(kPickImagesPoll, [this] { FinishPick(); }))
        return;
    const std::unique_ptr<Pick> pick = std::move(m_pick);
    KVWizardDialogModel::DynamicRangeImages made;
    const bool madeBeside = pick->images.valid();
    if (madeBeside)
        made = pick->images.get();
    m_previewView.EndHighlight();
    m_model->NextStep(pick->left, m_model->GetNextStepKeyDefault(), madeBeside ? &made : nullptr);
    DoCurrentStepInitialization();
    m_model->PushModel();
    RefreshAllFromModel();
    PlayWaitingMessages();
}

void KVWizardDialogController::AbandonPick()
{
    // The images are let go; the model never saw them.
    m_pick.reset();
    m_waiting.clear();
}

bool KVWizardDialogController::WaitsForPick(int message, long parameter)
{
    if (!m_pick)
        return false;
    switch (message) {
    case kMsgOK:
    case kMsgGoPro:
        // Their buttons were shown for the step being left; nothing
        // answers them, so the window stays.
        return true;
    case kZarvelMsgPreviewMouseDown: {
        const auto* mouse = reinterpret_cast<const ZarvelMouse*>(parameter);
        if (mouse != nullptr)
            m_waiting.push_back({message, 0, mouse->position});
        return true;
    }
    case kZarvelMsgPreviewScrollWheel: {
        const auto* signs = reinterpret_cast<const int32_t*>(parameter);
        if (signs != nullptr && signs[0] != 0)
            m_waiting.push_back({signs[0] > 0 ? kMsgZoomIn : kMsgZoomOut, 0, {}});
        return true;
    }
    case kZarvelMsgPreviewKeyDown:
    case kZarvelMsgPreviewKeyUp:
    case kMsgZoomTool:
    case kMsgPanTool:
    case kMsgSelectTool:
    case kMsgDropperTool:
    case kMsgToolButtonUp:
    case kMsgUndo:
    case kMsgRedo:
    case kMsgUndoRedo:
    case kMsgResetAll:
    case kMsgStepSliderChanged:
    case kMsgPreviousStep:
    case kMsgNextStep:
    case kMsgZoomIn:
    case kMsgZoomOut:
    case kMsgZoomToolDoubleClick:
    case kMsgActualPixels:
    case kMsgPanToolDoubleClick:
    case kMsgFitToScreen:
    case kMsgZoomStopChanged:
        m_waiting.push_back({message, parameter, {}});
        return true;
    default:
        return false;
    }
}

void KVWizardDialogController::PlayWaitingMessages()
{
    // A waiting pick starts a blink of its own: what came after it waits
    // again.
    while (!m_pick && !m_waiting.empty() && m_window) {
        const WaitingMessage waiting = m_waiting.front();
        m_waiting.pop_front();
        if (waiting.message == kZarvelMsgPreviewMouseDown)
            OnPreviewMouseDown(waiting.point);
        else
            static_cast<void>(Dispatch(waiting.message, waiting.parameter));
    }
}
