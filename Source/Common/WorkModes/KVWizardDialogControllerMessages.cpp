// The one entry of the guided window's messages, and the handlers that are
// not part of the step flow: tools, zoom, keys, the pointer over the
// preview, the cursor, the timer tick and window activation. Ids not
// listed answer 0 and change nothing.
#include <cstdint>

#include "KVModeCommands.h"
#include "KVPreviewPointer.h"
#include "KVWizardDialogController.h"
#include "KVWizardDialogModel.h"
#include "KVWizardMessages.h"
#include "ZarvelMouse.h"
#include "ZarvelUtils.h"

namespace {

constexpr int kOptionKey = 4;

// The position a preview pointer message points to; null for none.
const VPoint* MousePosition(long parameter)
{
    // The long carries the address of the sender's ZarvelMouse. The result points into that
    // object, so it must be used before the message returns.
    const auto* mouse = reinterpret_cast<const ZarvelMouse*>(parameter);
    return mouse != nullptr ? &mouse->position : nullptr;
}

} // namespace

long KVWizardDialogController::HandleMessage(int message, long parameter, double)
{
    // WaitsForPick comes last because it may queue the message; one that arrives before the window
    // is ready is dropped instead of being played later.
    if (!m_bReady || !m_window || m_model == nullptr || WaitsForPick(message, parameter))
        return 0;
    return Dispatch(message, parameter);
}

// Kept apart from HandleMessage so that PlayWaitingMessages can run queued messages without
// passing the pick check a second time.
long KVWizardDialogController::Dispatch(int message, long parameter)
{
    long answer = 0;
    // Commands shared by the mode windows get the first look; the switch sees only what
    // KVRunModeCommand did not take.
    if (KVRunModeCommand(message, *m_window, m_host, answer))
        return answer;
    switch (message) {
    case kMsgOK:
        // The window closes all the same; Run reports the failure.
        m_applyStatus = ApplyToHost();
        return 1;
    case kMsgGoPro:
        return 1;
    case kMsgCursorTimer:
        OnCursorTimer();
        return 0;

    // The tool cases change only the model; the toolbar is redrawn when kMsgToolButtonUp arrives.
    case kMsgZoomTool:
        m_model->m_tool = kToolZoom;
        return 0;
    case kMsgPanTool:
        m_model->m_tool = kToolPan;
        return 0;
    case kMsgSelectTool:
        m_model->m_tool = kToolSelect;
        return 0;
    case kMsgDropperTool:
        m_model->m_tool = kToolDropper;
        return 0;
    case kMsgToolButtonUp:
        RefreshToolbarButtons();
        return 0;

    case kMsgUndo:
    case kMsgRedo:
        OnUndo(message == kMsgRedo);
        return 0;
    case kMsgUndoRedo:
        OnUndoRedo();
        return 0;
    case kMsgResetAll:
        OnResetAll();
        return 0;
    case kMsgStepSliderChanged:
        OnStepSliderChanged(parameter);
        return 0;
    case kMsgPreviousStep:
        OnBackwardButton();
        return 0;
    case kMsgNextStep:
        OnForwardButton();
        return 0;
    case kMsgMoreInfo:
        m_window->toggleStepInspector();
        return 0;
    case kMsgWindowBecameMain:
        OnWindowBecameMain();
        return 0;
    case kMsgRefreshTitle:
        RefreshDialogTitle();
        return 0;

    case kMsgZoomIn:
    case kMsgZoomOut:
        OnZoomStep(message == kMsgZoomIn);
        return 0;
    case kMsgZoomToolDoubleClick:
    case kMsgActualPixels:
        OnActualPixels();
        return 0;
    case kMsgPanToolDoubleClick:
    case kMsgFitToScreen:
        OnFit();
        return 0;
    case kMsgZoomStopChanged:
        OnZoomStopChanged(static_cast<int>(parameter));
        return 0;

    case kMsgPreviewRefresh:
        static_cast<void>(m_previewView.RefreshFromModel());
        return 0;
    case kMsgPreviewDispose:
        m_previewView.Dispose();
        return 0;
    case kZarvelMsgPreviewReshape:
        OnPreviewReshape();
        return 0;
    case kZarvelMsgPreviewDraw:
        m_previewView.OnDraw();
        return 0;
    case kZarvelMsgPreviewMouseDown:
    case kZarvelMsgPreviewMouseDragged:
    case kZarvelMsgPreviewMouseUp: {
        const VPoint* point = MousePosition(parameter);
        if (point == nullptr)
            return 0;
        if (message == kZarvelMsgPreviewMouseDown) {
            OnPreviewMouseDown(*point);
        } else if (message == kZarvelMsgPreviewMouseDragged) {
            // The view gets a copy, so the sender's point stays as it was.
            VPoint dragged = *point;
            m_previewView.OnMouseDragged(dragged);
        } else {
            OnPreviewMouseUp(*point);
        }
        return 0;
    }
    case kZarvelMsgPreviewMouseEntered:
        OnPreviewEntered();
        return 0;
    case kZarvelMsgPreviewMouseExited:
        m_mouseOverPreview = false;
        m_window->setCursor(kCursorArrow);
        return 0;
    case kZarvelMsgPreviewKeyDown:
        return OnPreviewKeyDown(parameter);
    case kZarvelMsgPreviewKeyUp:
        OnPreviewKeyUp(parameter);
        return 0;
    case kZarvelMsgPreviewScrollWheel: {
        const auto* signs = reinterpret_cast<const int32_t*>(parameter);
        // Only the sign of the first value counts: positive zooms in one step, negative zooms out
        // one step, and zero does nothing.
        if (signs != nullptr && signs[0] != 0)
            OnZoomStep(signs[0] > 0);
        return 0;
    }
    default:
        return 0;
    }
}

void KVWizardDialogController::SetTool(int tool)
{
    m_model->m_tool = tool;
}

void KVWizardDialogController::OnZoomStep(bool in)
{
    KVZoomStepAboutCenter(m_previewView, in);
    // Here the stop follows the view: it is worked out from the magnification the step arrived at.
    // OnZoomStopChanged goes the other way, from stop to view.
    m_model->m_zoomStop = KVZoomStopForMagnification(m_previewView.Magnification());
    RefreshDialogTitle();
}

void KVWizardDialogController::OnActualPixels() { OnZoomStopChanged(kZoomStopActual); }

void KVWizardDialogController::OnFit() { OnZoomStopChanged(kZoomStopFit); }

void KVWizardDialogController::OnZoomStopChanged(int stop)
{
    // Stored before the refresh, so that the refresh finds the new stop in the model.
    m_model->m_zoomStop = stop;
    if (stop == kZoomStopFit) {
        m_previewView.Home();
        static_cast<void>(m_previewView.RefreshFromModel());
    } else {
        // The image centre is pinned just for this refresh; left pinned, it would affect later
        // ones too.
        m_previewView.PinImageCenter(true);
        static_cast<void>(m_previewView.RefreshFromModel());
        m_previewView.PinImageCenter(false);
    }
    RefreshDialogTitle();
}

long KVWizardDialogController::OnPreviewKeyDown(long character)
{
    // The whole character: a letter's low byte alone would also match
    // characters far outside ASCII.
    bool used = true;
    switch (character) {
    case ' ':
        // Space borrows the pan tool while it is held. Key repeat sends more presses, and by then
        // the tool is already pan, so the saved tool is not overwritten.
        if (m_model->m_tool != kToolPan) {
            m_savedTool = m_model->m_tool;
            SetTool(kToolPan);
        }
        break;
    case 'H':
    case 'h':
        SetTool(kToolPan);
        break;
    case 'V':
    case 'v':
        SetTool(kToolSelect);
        break;
    case 'Z':
    case 'z':
        SetTool(kToolZoom);
        break;
    default:
        used = false;
        break;
    }
    // Runs for unused keys as well, which leaves the buttons matching the model whatever was
    // pressed.
    RefreshToolbarButtons();
    return used ? 1 : 0;
}

void KVWizardDialogController::OnPreviewKeyUp(long character)
{
    if (character == ' ') {
        // A saved value of kToolPan means there is nothing to give back, so releasing space then
        // keeps the current tool.
        if (m_savedTool == kToolSelect || m_savedTool == kToolDropper || m_savedTool == kToolZoom)
            SetTool(m_savedTool);
        // Reset so that a second release without a new press restores nothing.
        m_savedTool = kToolPan;
    }
    RefreshToolbarButtons();
}

void KVWizardDialogController::OnPreviewMouseUp(VPoint point)
{
    VPoint released = point;
    m_previewView.OnMouseUp(released);
    // The release may have changed the magnification, so the stop is worked out again from the
    // view.
    m_model->m_zoomStop = KVZoomStopForMagnification(m_previewView.Magnification());
    RefreshDialogTitle();
    // The cursor is chosen afresh, since the zoom cursor depends on the magnification.
    if (m_mouseOverPreview)
        OnPreviewEntered();
}

void KVWizardDialogController::OnPreviewEntered()
{
    m_mouseOverPreview = true;
    m_window->setCursor(EnteringCursor(m_window->currentPreviewMouse()));
}

int KVWizardDialogController::DropperCursor(VPoint point) const
{
    const int viewport = m_previewView.LocalToViewport(point);
    // The dropper shows only over a viewport other than the right one; a point in no viewport,
    // given as -1, gets the arrow.
    return viewport == -1 || viewport == ZarvelPreviewView::kViewportRight ? kCursorArrow : kCursorDropper;
}

int KVWizardDialogController::EnteringCursor(VPoint point) const
{
    switch (m_model->m_tool) {
    case kToolPan:
        return kCursorHand;
    case kToolDropper:
        return DropperCursor(point);
    case kToolZoom:
        return KVZoomCursorOnEntering(m_previewView.Magnification(), m_previewView.GetMinMag(),
                                      m_previewView.GetMaxMag(), ZarvelUtils::isModifierKeyPressed(kOptionKey));
    // The select tool ends here and uses the plain arrow.
    default:
        return kCursorArrow;
    }
}

// Differs from EnteringCursor for the zoom tool alone, which has its own rule for a pointer
// already inside.
int KVWizardDialogController::TimerCursor(VPoint point) const
{
    if (m_model->m_tool == kToolZoom)
        return KVZoomCursorOnTimer(m_previewView.Magnification(), m_previewView.GetMinMag(), m_previewView.GetMaxMag(),
                                   ZarvelUtils::isModifierKeyPressed(kOptionKey));
    return EnteringCursor(point);
}

bool KVWizardDialogController::PointerInPreview(VPoint point) const
{
    // The far edges are outside: in a pane 400 wide, h = 399 is in and h = 400 is out.
    return point.h >= 0 && point.v >= 0 && point.h < m_previewView.GetPaneWidth() &&
           point.v < m_previewView.GetPaneHeight();
}

void KVWizardDialogController::OnCursorTimer()
{
    // The view is updated on every tick, even while the cursor is suspended.
    m_previewView.UpdateSelf();
    // ResetValues sets the flag and Run clears it, so ticks before Run leave the cursor alone.
    if (m_cursorSuspended)
        return;
    const VPoint point = m_window->currentPreviewMouse();
    // Both tests are needed: the flag can still be set from an earlier entry when the pointer has
    // left the pane, and the cursor there is not this window's to set.
    if (m_mouseOverPreview && PointerInPreview(point))
        m_window->setCursor(TimerCursor(point));
}

void KVWizardDialogController::OnWindowBecameMain()
{
    m_window->initStepInspector();
    // The pointer may already lie over the preview when the window comes forward, with no entered
    // message to say so. The flag is only raised here; the exited message lowers it.
    if (PointerInPreview(m_window->currentPreviewMouse()))
        m_mouseOverPreview = true;
}

void KVWizardDialogController::OnPreviewReshape()
{
    // The view takes its new size first, so the title is refreshed from the resized view.
    m_previewView.OnSize();
    RefreshDialogTitle();
    // The tracking rect must follow the new size, or entered and exited messages would keep to the
    // old edges.
    m_window->resetPreviewTrackingRect();
}
