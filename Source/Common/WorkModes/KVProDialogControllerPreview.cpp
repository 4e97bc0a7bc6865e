// The preview's tools, keys and pointer: choosing tools, the space bar's
// temporary hand, arrow-key and select-tool changes, the droppers, the
// cursor and its timer, and the before/after readouts.
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVPreviewPointer.h"
#include "KVProMessages.h"
#include "ZarvelControl.h"
#include "ZarvelUtils.h"
#include "ZarvelViewMessages.h"

namespace {

// UpdateNavInfo relies on this order: entries 0 to 2 take the before colour, entries 3 to 5 the
// after colour.
constexpr const char* kReadoutLabels[6] = {"NavViewInfoBeforeRed", "NavViewInfoBeforeGreen", "NavViewInfoBeforeBlue",
                                           "NavViewInfoAfterRed",  "NavViewInfoAfterGreen",  "NavViewInfoAfterBlue"};

// ShowChosen compares each entry with the current tool, so a new tool needs an entry here for its
// button to light up.
constexpr KVProDialogController::OutletChoice kToolButtons[] = {{KVProDialogController::kToolPan, "PanModeButton"},
                                       {KVProDialogController::kToolZoom, "ZoomModeButton"},
                                       {KVProDialogController::kToolSelect, "SelectModeButton"},
                                       {KVProDialogController::kToolDropper, "ColorDropperButton"},
                                       {KVProDialogController::kToolSkinDropper, "EpiblendDropperButton"}};

constexpr int kOptionKey = 4;

bool IsDropper(int tool)
{
    return tool == KVProDialogController::kToolDropper || tool == KVProDialogController::kToolSkinDropper;
}

} // namespace

// Takes the tool as given, without checking that it suits the pane in front; CheckToolbarButtons
// does that when the pane changes.
void KVProDialogController::SetTool(int tool)
{
    m_model->m_tool = tool;
    RefreshToolbarButtons();
}

void KVProDialogController::ShowToolButtons()
{
    ShowChosen(kToolButtons, m_model->m_tool);
}

void KVProDialogController::RefreshToolbarButtons()
{
    ShowToolButtons();
    RefreshDropperFromModel();
}

// Ties the colour readout to the tool: it shows while either dropper is chosen and is hidden for
// the other tools.
void KVProDialogController::RefreshDropperFromModel() { m_window->showColorReadout(IsDropper(m_model->m_tool)); }

void KVProDialogController::OnDropperWindowClosed()
{
    // If another tool is already chosen, the closing of the readout must not replace it with the
    // pan tool.
    if (!IsDropper(m_model->m_tool))
        return;
    // With the dropper still chosen, the next toolbar refresh would open the readout again.
    m_model->m_tool = kToolPan;
    RefreshToolbarButtons();
}

// Returns 1 for a key it used and 0 for any other. Arrow keys change the two settings of the pane
// in front by one step: in the tone pane, Up raises the brightness by 1 and Right the contrast by
// 1.
long KVProDialogController::OnPreviewKeyDown(long character)
{
    // Keys are told apart by their whole code: a letter outside ASCII
    // whose low byte matches a tool key must not switch tools.
    bool used = true;
    switch (character) {
    case kZarvelKeyUpArrow:
        ChangePreViewControlValue(+1, 0);
        break;
    case kZarvelKeyDownArrow:
        ChangePreViewControlValue(-1, 0);
        break;
    case kZarvelKeyLeftArrow:
        ChangePreViewControlValue(0, -1);
        break;
    case kZarvelKeyRightArrow:
        ChangePreViewControlValue(0, +1);
        break;
    case ' ':
        // While the space bar is held, repeated key messages find the pan tool already set.
        // Without this test they would store the pan tool as the one to go back to.
        if (m_model->m_tool != kToolPan) {
            m_toolBeforeSpace = m_model->m_tool;
            SetTool(kToolPan);
        }
        break;
    case '/':
        SetShowPreview(!m_model->mShowPreview);
        break;
    case 'H':
    case 'h':
        SetTool(kToolPan);
        break;
    case 'Z':
    case 'z':
        SetTool(kToolZoom);
        break;
    case 'V':
    case 'v':
        SetTool(kToolSelect);
        break;
    default:
        used = false;
        break;
    }
    // An arrow key is complete in one message, so its change is recorded here. The flag is cleared
    // so that a later mouse release doesn't record the same change again.
    if (m_controlChanged) {
        m_controlChanged = false;
        RecordUndoState();
    }
    RefreshToolbarButtons();
    return used ? 1 : 0;
}

void KVProDialogController::OnPreviewKeyUp(long character)
{
    if (character == ' ') {
        const int before = m_toolBeforeSpace;
        // Only tools other than pan are put back. If the pan tool was in use before the space bar
        // went down, there is nothing to restore.
        if (before == kToolZoom || before == kToolSelect || IsDropper(before))
            SetTool(before);
        // Forgets the stored tool, so that a later release of the space bar can't bring it back a
        // second time.
        m_toolBeforeSpace = kToolPan;
    }
    RefreshToolbarButtons();
}

void KVProDialogController::OnPreviewMouseDown(VPoint point)
{
    m_lastPreviewPoint = point;
    // The view gets a copy, so `point` stays as it was pressed for the tests and colour reads
    // below.
    VPoint pressed = point;
    m_previewView.OnMouseDown(pressed);
    // Starts the press with no change pending, so that the release records an undo state only if
    // this press changed something.
    m_controlChanged = false;
    const int pane = m_model->mActivePane;
    uint8_t rgb[3] = {};
    switch (m_model->m_tool) {
    case kToolSelect: {
        VPoint local = point;
        bool isBefore = false;
        if (m_previewView.LocalToViewport(local) != -1 && m_previewView.IsPointInBeforeAfterDecals(local, isBefore))
            HandlePreviewEffectChange(isBefore);
        break;
    }
    case kToolDropper: {
        VPoint local = point;
        // The tests run from left to right and the colour is read last, so rgb is used only when
        // the press is in the colour pane, inside a viewport, and the read succeeded.
        if (pane != KVProDialogModel::kPaneColor || m_previewView.LocalToViewport(local) == -1 || !m_previewView.GetAvgColorAt(point, rgb))
            break;
        m_model->SetupColorNaturalCorrection(rgb[0], rgb[1], rgb[2]);
        RecordUndoState();
        RefreshAllFromModel();
        break;
    }
    case kToolSkinDropper:
        // SetEpiblendAvgColor comes last because it changes the model. If an earlier test fails it
        // doesn't run, and if it returns false no undo state is recorded.
        if (pane != KVProDialogModel::kPaneEpiblend || !isValidPortForEpiblendDropper(point) ||
            !m_previewView.GetColorAt(point, rgb) || !m_model->SetEpiblendAvgColor(rgb))
            break;
        RecordUndoState();
        RefreshAllFromModel();
        break;
    default:
        break;
    }
}

void KVProDialogController::OnPreviewMouseDragged(VPoint point)
{
    VPoint dragged = point;
    m_previewView.OnMouseDragged(dragged);
    UpdateNavROI();
    if (m_model->m_tool == kToolSelect) {
        // Measured from the press point, which stays for the whole drag.
        ChangePreViewControlValue(m_lastPreviewPoint.v - point.v, point.h - m_lastPreviewPoint.h);
        UpdateNavInfoAndDropper(point);
    } else {
        // For the other tools the stored point follows the pointer; only the select tool keeps the
        // press point.
        m_lastPreviewPoint = point;
    }
}

void KVProDialogController::OnPreviewMouseUp(VPoint point)
{
    VPoint released = point;
    m_previewView.OnMouseUp(released);
    // A press or drag can have changed the magnification, so the zoom stop is taken from the view
    // before it is shown.
    SetZoomStopFromMagnification(true);
    RefreshZoomStop();
    RefreshDialogTitle();
    UpdateNavROI();
    // Records one undo state for the whole select-tool drag, however many moves it was made of.
    if (m_controlChanged) {
        m_controlChanged = false;
        RecordUndoState();
    }
    // The magnification may be at a limit now, so the cursor and the readouts are worked out again
    // without waiting for the pointer to move.
    if (m_mouseInPreview)
        OnPreviewEntered();
}

void KVProDialogController::OnPreviewEntered()
{
    m_mouseInPreview = true;
    const VPoint point = m_window->currentPreviewMouse();
    m_window->setCursor(EnteringCursor(point));
    UpdateNavInfoAndDropper(point);
}

int KVProDialogController::EnteringCursor(VPoint point)
{
    const float mag = m_previewView.Magnification();
    switch (m_model->m_tool) {
    case kToolPan:
        return kCursorHand;
    case kToolZoom:
        return KVZoomCursorOnEntering(mag, m_previewView.GetMinMag(), m_previewView.GetMaxMag(),
                                      ZarvelUtils::isModifierKeyPressed(kOptionKey));
    case kToolDropper: {
        const int viewport = m_previewView.LocalToViewport(point);
        return viewport != -1 && viewport != ZarvelPreviewView::kViewportRight ? kCursorDropper : kCursorArrow;
    }
    case kToolSkinDropper:
        return isValidPortForEpiblendDropper(point) ? kCursorDropper : kCursorArrow;
    default:
        return kCursorArrow;
    }
}

// Only the zoom tool and the colour dropper have rules of their own here; the other tools get the
// same cursor as on entering.
int KVProDialogController::TimerCursor(VPoint point)
{
    const float mag = m_previewView.Magnification();
    switch (m_model->m_tool) {
    case kToolZoom:
        return KVZoomCursorOnTimer(mag, m_previewView.GetMinMag(), m_previewView.GetMaxMag(),
                                   ZarvelUtils::isModifierKeyPressed(kOptionKey));
    case kToolDropper:
        return m_previewView.LocalToViewport(point) != -1 ? kCursorDropper : kCursorArrow;
    default:
        return EnteringCursor(point);
    }
}

// Says whether the skin dropper may sample at this point. A single view allows any point; the
// other views allow only one side. In the horizontal split with a pane 800 wide, h 399 is accepted
// and h 400 is not. An unknown view mode allows nothing.
bool KVProDialogController::isValidPortForEpiblendDropper(VPoint point)
{
    const int viewport = m_previewView.LocalToViewport(point);
    switch (m_model->m_viewMode) {
    case kViewModeSingle:
        return true;
    case kViewModeSideBySideHoriz:
        return viewport == ZarvelPreviewView::kViewportLeft;
    case kViewModeSplitHoriz:
        return point.h < m_previewView.GetPaneWidth() / 2;
    case kViewModeSideBySideVert:
        return viewport == ZarvelPreviewView::kViewportTop;
    case kViewModeSplitVert:
        // The upper half, which shows the before side (y runs down here).
        return point.v <= m_previewView.GetPaneHeight() / 2;
    default:
        return false;
    }
}

void KVProDialogController::OnCursorTimer()
{
    // Both views are updated even while the timer is suspended; the suspension holds back only the
    // cursor.
    m_previewView.UpdateSelf();
    m_navView.UpdateSelf();
    if (m_timerSuspended)
        return;
    const VPoint point = m_window->currentPreviewMouse();
    // The entered flag alone isn't enough: the pointer's position is tested too, so that the
    // cursor isn't changed once it lies outside the pane.
    if (m_mouseInPreview && PointInPreview(point))
        m_window->setCursor(TimerCursor(point));
}

// The upper edges are excluded: in a pane 800 wide, h 0 and 799 are inside and 800 is outside.
bool KVProDialogController::PointInPreview(VPoint point) const
{
    return point.h >= 0 && point.v >= 0 && point.h < m_previewView.GetPaneWidth() &&
           point.v < m_previewView.GetPaneHeight();
}

void KVProDialogController::OnMainDialogShown()
{
    // The callback holds `this`, so the window must not call it once the controller is gone.
    m_window->initColorReadout(
        [this](VPoint local, uint8_t rgb[3]) { return m_previewView.ColorAt(local, rgb); });
    UpdateNavROI();
    // Starts with empty readouts, then fills them if the pointer already lies over the preview
    // when the dialog appears.
    UpdateNavInfoAndDropper(kNoPointer);
    const VPoint point = m_window->currentPreviewMouse();
    if (PointInPreview(point)) {
        m_mouseInPreview = true;
        UpdateNavInfoAndDropper(point);
    }
}

void KVProDialogController::UpdateNavInfo(VPoint point)
{
    tagBeforeAfterColorInfo colours;
    const bool sampled = m_previewView.ColorInfoAt(point, colours);
    for (size_t i = 0; i < 6; ++i) {
        // Where no colour can be sampled the labels are emptied, so that old numbers don't remain.
        // Index 4, for instance, shows after[1], the green value.
        if (ZarvelControl* label = Outlet(kReadoutLabels[i]))
            label->SetText(sampled ? std::to_string(i < 3 ? colours.before[i] : colours.after[i - 3]) : std::string());
    }
}

// Keeps the readouts, the dropper window and the navigator's trial correction in step with the
// pointer. A dropper used outside its own pane still shows its readout but leaves the navigator
// alone.
void KVProDialogController::UpdateNavInfoAndDropper(VPoint point)
{
    UpdateNavInfo(point);
    const int tool = m_model->m_tool;
    if (!IsDropper(tool)) {
        m_window->showColorReadout(false);
        return;
    }
    const int pane = m_model->mActivePane;
    uint8_t rgb[3] = {};
    if (tool == kToolDropper && pane == KVProDialogModel::kPaneColor) {
        const bool valid = m_previewView.GetAvgColorAt(point, rgb);
        // The trial correction is told whether the sample is valid, so the call is made for an
        // invalid point too. The navigator is redrawn only when the call returns true.
        if (m_model->SetupNavColorNaturalCorrection(rgb[0], rgb[1], rgb[2], valid))
            static_cast<void>(m_navView.RefreshFromModel());
    } else if (tool == kToolSkinDropper && pane == KVProDialogModel::kPaneEpiblend) {
        const bool valid = isValidPortForEpiblendDropper(point) && m_previewView.GetColorAt(point, rgb);
        // The flag has the opposite sense to the one in the colour branch: here true means that
        // there is no valid sample.
        if (m_model->SetNavEpiblendAvgColor(rgb, !valid))
            static_cast<void>(m_navView.RefreshFromModel());
    }
    m_window->showColorReadout(true);
    m_window->updateColorReadout(point);
}
