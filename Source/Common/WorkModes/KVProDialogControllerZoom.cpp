// View modes, the show-preview switch, zoom steps and stops, the preview's
// resizing and the navigator.
#include <cmath>

#include "KVPreviewPointer.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "ZarvelControl.h"

namespace {

constexpr KVProDialogController::OutletChoice kZoomStopButtons[] = {
    {KVProDialogController::kZoomStopFit, "FitButton"},
    {KVProDialogController::kZoomStopActual, "OneToOneButton"},
    {KVProDialogController::kZoomStopHalf, "TwoToOneButton"},
    {KVProDialogController::kZoomStopQuarter, "FourToOneButton"}};

} // namespace

void KVProDialogController::SetViewMode(int mode)
{
    m_model->m_viewMode = mode;
    static_cast<void>(m_previewView.RefreshFromModel());
    ShowValue("PreviewViewModeButton", mode);
    RefreshDialogTitle();
    UpdateNavROI();
}

void KVProDialogController::OnPreviewViewModeChanged()
{
    const ZarvelControl* button = Outlet("PreviewViewModeButton");
    const long shown = button != nullptr ? button->Value() : m_model->m_viewMode;
    const int next = static_cast<int>((shown + 1) % kViewModeCount);
    m_model->m_viewMode = next;
    ShowValue("PreviewViewModeButton", next);
    static_cast<void>(m_previewView.RefreshFromModel());
    RefreshDialogTitle();
    UpdateNavROI();
}

void KVProDialogController::SetShowPreview(bool show)
{
    m_model->mShowPreview = show;
    ShowValue("ShowPreviewCheckBox", show ? 1 : 0);
    static_cast<void>(m_previewView.RefreshFromModel());
    static_cast<void>(m_navView.RefreshFromModel());
    // The after readouts follow at once, the pointer unmoved.
    if (m_mouseInPreview && m_window)
        UpdateNavInfo(m_window->currentPreviewMouse());
}

void KVProDialogController::OnZoomStep(bool in)
{
    KVZoomStepAboutCenter(m_previewView, in);
    SetZoomStopFromMagnification(false);
    RefreshZoomStop();
    RefreshDialogTitle();
    UpdateNavROI();
}

void KVProDialogController::SetZoomStopFromMagnification(bool testFit)
{
    const float mag = m_previewView.Magnification();
    int stop = KVZoomStopForMagnification(mag);
    if (stop == kZoomStopOther && testFit && mag == m_previewView.CalcFitToViewMag())
        stop = kZoomStopFit;
    m_model->m_zoomStop = stop;
}

void KVProDialogController::OnZoomStopChanged(int stop)
{
    if (stop != kZoomStopFit && stop != kZoomStopQuarter && stop != kZoomStopHalf && stop != kZoomStopActual)
        return;
    m_model->m_zoomStop = stop;
    if (stop != kZoomStopFit) {
        m_previewView.PinImageCenter(true);
        RefreshZoomStop();
        static_cast<void>(m_previewView.RefreshFromModel());
        m_previewView.PinImageCenter(false);
    } else {
        m_previewView.Home();
        RefreshZoomStop();
        static_cast<void>(m_previewView.RefreshFromModel());
    }
    UpdateNavROI();
    RefreshDialogTitle();
}

void KVProDialogController::OnActualPixels()
{
    m_model->m_zoomStop = kZoomStopActual;
    m_previewView.PinImageCenter(true);
    static_cast<void>(m_previewView.RefreshFromModel());
    m_previewView.PinImageCenter(false);
    UpdateNavROI();
    RefreshZoomStop();
    RefreshDialogTitle();
}

void KVProDialogController::OnFit()
{
    m_model->m_zoomStop = kZoomStopFit;
    m_previewView.Home();
    static_cast<void>(m_previewView.RefreshFromModel());
    UpdateNavROI();
    RefreshZoomStop();
    RefreshDialogTitle();
}

void KVProDialogController::RefreshZoomStop()
{
    ShowChosen(kZoomStopButtons, m_model->m_zoomStop);
}

// Sent for the preview-control view and for the preview itself: the
// preview is sized from the area around it and placed by the front
// control's values before its viewports are laid out again.
void KVProDialogController::OnPreviewSizeChanged()
{
    if (KVPreviewControl* control = PreviewControlOf(m_model->mActivePane)) {
        static_cast<void>(control->SizeInnerPreviewView());
        control->MoveInnerPreviewView();
    }
    RefreshZoomStop();
    m_previewView.OnSize();
    UpdateNavROI();
    RefreshDialogTitle();
    m_window->resetPreviewTrackingRect();
}

void KVProDialogController::UpdateNavROI()
{
    ZarvelScene roi;
    roi.m_hMag = roi.m_vMag = 1.0f;
    m_previewView.GetROI(&roi);
    m_navView.SetROI(roi);
    m_navView.PostRedrawMessage();
}

void KVProDialogController::OnNavMouseDragged(VPoint point)
{
    VPoint dragged = point;
    m_navView.OnMouseDragged(dragged);
    const float navMag = m_navView.Magnification();
    const VPoint last = m_lastNavPoint;
    m_lastNavPoint = point;
    // A navigator without pixels (a zero-sized pane) has no scale.
    if (!(navMag > 0.0f))
        return;
    // Preview pixels per navigator pixel; the part of a pixel that a slow
    // drag has not yet reached is carried to the next drag, so that slow
    // drags pan in every direction.
    const double factor = static_cast<double>(m_previewView.Magnification()) / navMag;
    const double dh = (point.h - last.h) * factor + m_navPanRemainder.x;
    const double dv = (point.v - last.v) * factor + m_navPanRemainder.y;
    const long wholeH = std::lround(dh);
    const long wholeV = std::lround(dv);
    m_navPanRemainder = Vec2{static_cast<float>(dh - wholeH), static_cast<float>(dv - wholeV)};
    if (wholeH != 0 || wholeV != 0)
        m_previewView.DoPan(static_cast<int>(wholeH), static_cast<int>(wholeV));
    UpdateNavROI();
}
