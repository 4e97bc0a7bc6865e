// The guided step flow: choosing a variation, sampling skin, the step
// slider, stepping back and forth, undo and reset; and how the window's
// title, toolbar, step bar and undo item follow the model.
#include "KVModeTitle.h"
#include "KVPreviewPointer.h"
#include "KVWizardDialogController.h"
#include "KVWizardDialogModel.h"
#include "ZarvelControl.h"

namespace {

// Ties a tool to the button that stands for it. RefreshToolbarButtons walks the table, so a tool
// listed here has its button set and cleared along with the model's m_tool.
struct ToolCell {
    int tool;
    const char* outlet;
};
constexpr ToolCell kToolCells[] = {{KVWizardDialogController::kToolPan, "PanModeButton"},
                                   {KVWizardDialogController::kToolZoom, "ZoomModeButton"},
                                   {KVWizardDialogController::kToolSelect, "SelectModeButton"},
                                   {KVWizardDialogController::kToolDropper, "DropperModeButton"}};

} // namespace

// Gives null while there is no window. The callers here test the result, so a control that cannot
// be had is passed over.
ZarvelControl* KVWizardDialogController::Outlet(const char* name) const
{
    return m_window ? m_window->control(name) : nullptr;
}

void KVWizardDialogController::OnPreviewMouseDown(VPoint point)
{
    // The view works on a copy, so the handlers below get the point as it was clicked, whatever
    // the view does to its own.
    VPoint pressed = point;
    m_previewView.OnMouseDown(pressed);
    if (m_model->m_tool == kToolSelect)
        OnChooseVariation(point);
    else if (m_model->m_tool == kToolDropper)
        OnSampleSkin(point);
}

void KVWizardDialogController::OnChooseVariation(VPoint point)
{
    if (m_model->currentStep == kWizardStepSummary || !m_previewView.IsPointInImage(point))
        return;
    VPoint local = point;
    const int viewport = m_previewView.LocalToViewport(local);
    // Only the left and right viewports name a side; a click in the single view starts no pick.
    if (viewport != ZarvelPreviewView::kViewportLeft && viewport != ZarvelPreviewView::kViewportRight)
        return;
    BeginPick(viewport == ZarvelPreviewView::kViewportLeft);
}

void KVWizardDialogController::OnSampleSkin(VPoint point)
{
    if (m_model->currentStep != kWizardStepEpiblend)
        return;
    // LocalToViewport converts its argument in place, and GetAvgColorAt below makes the same
    // conversion itself. Handing it the converted point would move the sample to another place.
    VPoint local = point;
    const int viewport = m_previewView.LocalToViewport(local);
    // GetAvgColorAt averages the left image, so a click on the right variation is refused rather
    // than answered with a colour from the other side.
    if (viewport == -1 || viewport == ZarvelPreviewView::kViewportRight)
        return;
    unsigned char rgb[3] = {0, 0, 0};
    if (!m_previewView.GetAvgColorAt(point, rgb))
        return;
    m_model->SetEpiblendAvgColor(rgb);
    // A sample taken in the single view gives the dropper up for the select tool. One taken side
    // by side keeps the tool, so the skin can be sampled again at once.
    if (m_model->m_viewMode == kViewModeSingle)
        m_model->m_tool = kToolSelect;
    m_model->m_viewMode = kViewModeSideBySide;
    // The push comes before the refresh because RefreshUndoMenu reads the position and count of
    // the undo list.
    m_model->PushModel();
    RefreshAllFromModel();
}

void KVWizardDialogController::OnStepSliderChanged(long value)
{
    // A slider message that brings no new value adds no undo entry and draws nothing.
    if (static_cast<long>(m_model->stepKeys[static_cast<size_t>(m_model->currentStep)]) == value)
        return;
    m_model->SetCurrentStepKey(static_cast<int>(value));
    m_model->PushModel();
    RefreshAllFromModel();
}

// The skin step is the one step with a half-way state: it is reached, but epiblendValid is still
// false. RefreshControlPane disables the slider in it.
bool KVWizardDialogController::IsMidStep() const
{
    return m_model->currentStep == kWizardStepEpiblend && !m_model->epiblendValid;
}

void KVWizardDialogController::LeaveDropperOutsideSkinStep()
{
    if (m_model->m_tool == kToolDropper)
        m_model->m_tool = kToolSelect;
}

void KVWizardDialogController::OnForwardButton()
{
    m_model->GoOneStepForward();
    if (IsMidStep())
        DoCurrentStepInitialization();
    else if (m_model->currentStep != kWizardStepEpiblend)
        LeaveDropperOutsideSkinStep();
    // The step is set up before the push, so the view mode and tool are settled by the time the
    // model is recorded.
    m_model->PushModel();
    RefreshAllFromModel();
}

void KVWizardDialogController::OnBackwardButton()
{
    m_model->GoOneStepBackward();
    m_model->m_viewMode = kViewModeSideBySide;
    // The step gone back to is seen whole again, as when it was first shown.
    OnFit();
    if (m_model->currentStep != kWizardStepEpiblend) {
        LeaveDropperOutsideSkinStep();
        // This has to follow OnFit above: at the sharpness step OnActualPixels sets the zoom
        // again, and the later call wins.
        if (m_model->currentStep == kWizardStepSharpness)
            DoCurrentStepInitialization();
    }
    m_model->PushModel();
    RefreshAllFromModel();
}

void KVWizardDialogController::OnUndoRedo()
{
    if (!m_model->UndoRedo())
        return;
    if (IsMidStep())
        DoCurrentStepInitialization();
    else if (m_model->currentStep != kWizardStepEpiblend)
        LeaveDropperOutsideSkinStep();
    // Nothing is pushed here: the state on show was just taken from the undo list, and a push
    // would record it as a new change.
    RefreshAllFromModel();
}

void KVWizardDialogController::OnUndo(bool redo)
{
    if (redo ? m_model->Redo() : m_model->Undo())
        RefreshAllFromModel();
}

void KVWizardDialogController::OnResetAll()
{
    m_model->FactoryDefaults();
    m_model->m_tool = kToolSelect;
    FirstStep();
    RefreshAllFromModel();
    RefreshDialogTitle();
}

// Sets only the view, zoom and tool that a step opens with; steps not named keep what they find.
// The callers refresh the window afterwards.
void KVWizardDialogController::DoCurrentStepInitialization()
{
    switch (m_model->currentStep) {
    case kWizardStepEpiblend:
        m_model->m_viewMode = kViewModeSingle;
        m_model->m_tool = kToolDropper;
        break;
    case kWizardStepSharpness:
        OnActualPixels();
        break;
    case kWizardStepSummary:
        m_model->m_tool = kToolSelect;
        OnFit();
        break;
    default:
        break;
    }
}

void KVWizardDialogController::RefreshAllFromModel()
{
    // The status is dropped on purpose of order: the title, buttons and slider must follow the
    // model even when the preview could not be refreshed.
    static_cast<void>(m_previewView.RefreshFromModel());
    RefreshDialogTitle();
    RefreshToolbarButtons();
    RefreshControlPane();
    RefreshUndoMenu();
}

void KVWizardDialogController::RefreshUndoMenu()
{
    // With one entry at position 0 undo is switched off. With two entries at position 0 undo is
    // offered, and at position 1 redo is offered instead.
    const int position = m_model->undoList.Index();
    if (position == 0 && m_model->undoCount() > 1)
        m_window->enableUndo(true);
    else if (position > 0)
        m_window->enableRedo(true);
    else
        m_window->enableUndo(false);
}

void KVWizardDialogController::RefreshToolbarButtons()
{
    for (const ToolCell& cell : kToolCells)
        if (ZarvelControl* control = Outlet(cell.outlet))
            control->SetValue(cell.tool == m_model->m_tool ? 1 : 0);
    const bool skinStep = m_model->currentStep == kWizardStepEpiblend;
    if (ZarvelControl* dropper = Outlet("DropperModeButton")) {
        dropper->SetHidden(!skinStep);
        dropper->SetEnabled(skinStep);
    }
    const bool canApply = m_model->currentStep == kWizardStepAutoColor || m_model->currentStep == kWizardStepSummary;
    if (ZarvelControl* apply = Outlet("ApplyButton"))
        apply->SetEnabled(canApply);
}

// Needs a window: Outlet copes without one, but the step information at the end is sent to
// m_window directly.
void KVWizardDialogController::RefreshControlPane()
{
    const int step = m_model->currentStep;
    const bool midStep = IsMidStep();
    ZarvelControl* slider = Outlet("StepSlider");
    if (slider != nullptr) {
        if (midStep) {
            // Mid-step the slider is only disabled. Its range, value and visibility stay as the
            // last refresh left them until a sample is valid.
            slider->SetEnabled(false);
        } else {
            const bool shown = step != kWizardStepAutoColor && step != kWizardStepSummary;
            slider->SetEnabled(shown);
            slider->SetHidden(!shown);
            for (const char* label : {"mLessLabel", "mMoreLabel"})
                if (ZarvelControl* control = Outlet(label))
                    control->SetHidden(!shown);
            if (shown) {
                int minimum = 0, maximum = 1;
                m_model->CurrentStepSliderRange(minimum, maximum);
                // The range goes in before the value, so that the key is placed on this step's
                // scale and not on that of the step shown before.
                slider->SetRange(minimum, maximum);
                slider->SetValue(static_cast<long>(m_model->stepKeys[static_cast<size_t>(step)]));
            }
        }
    }
    if (ZarvelControl* previous = Outlet("PrevStepButton"))
        previous->SetEnabled(m_model->CanGoBackward());
    if (ZarvelControl* next = Outlet("NextStepButton"))
        next->SetEnabled(m_model->CanGoForward());
    m_window->SetupStepInfo(step, midStep, m_model->skipEpiblendStep, m_model->skipColorCastSteps);
    m_window->setupStepMoreInfo(step, midStep);
}

void KVWizardDialogController::RefreshDialogTitle()
{
    KVShowModeTitle(*m_window, m_documentName, m_imageModeMask, m_previewView.Magnification());
}
