// The panes' preview controls: set up on the window's preview-control
// view, the front pane's made its owner, shown from the model, and the
// colour control moved by the arrow keys and select-tool drags.
#include <algorithm>

#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "Kalvane_OwnerHandledView.h"
#include "ZarvelControl.h"

// Keeps four preview controls, one per pane, that share a single view in the window. They are
// attached and given ranges once, and from then on values flow from the model into the control in
// front, which is redrawn only when something differs. User changes come back as messages to the
// controller, which is their event handler. Release has to run while the window still exists,
// since it detaches the view before it clears the controls' pointers. A pane number without a
// control gives null, which callers test for.
KVPreviewControl* KVProDialogController::PreviewControlOf(int pane)
{
    switch (pane) {
    case KVProDialogModel::kPaneTone:
        return &m_toneControl;
    case KVProDialogModel::kPaneColor:
        return &m_colorControl;
    case KVProDialogModel::kPaneEpiblend:
        return &m_epiblendControl;
    case KVProDialogModel::kPaneDetail:
        return &m_detailControl;
    default:
        return nullptr;
    }
}

void KVProDialogController::InitPreviewControls()
{
    for (int pane = KVProDialogModel::kPaneTone; pane <= KVProDialogModel::kPaneDetail; ++pane) {
        if (KVPreviewControl* control = PreviewControlOf(pane)) {
            control->SetContainingView(m_window->previewControlView());
            control->SetInnerPreviewView(m_window->previewFrame());
            control->setEventHandler(this);
        }
    }
    // Turns a slider position into a signed amount: position 130 with offset 100 gives 30. If the
    // slider is missing, the offset stands in for its position and the result is 0.
    const auto shown = [this](const char* slider, long offset) {
        const ZarvelControl* control = Outlet(slider);
        return static_cast<double>((control != nullptr ? control->Value() : offset) - offset);
    };
    m_toneControl.SetBrightnessRange(-100, 100);
    static_cast<void>(m_toneControl.SetBrightnessValue(shown("ToneBrightnessSlider", 100)));
    m_toneControl.SetContrastRange(-50, 50);
    static_cast<void>(m_toneControl.SetContrastValue(shown("ToneContrastSlider", 50)));
    m_epiblendControl.SetModel(m_model);
    // These Epiblend limits and values are only a start; the refresh from the model replaces them
    // when that pane is in front.
    m_epiblendControl.SetHueRange(1, 31);
    static_cast<void>(m_epiblendControl.SetHueValue(16));
    m_epiblendControl.SetSaturationRange(0, 100);
    static_cast<void>(m_epiblendControl.SetSaturationValue(50));
    m_detailControl.SetSharpenRange(0, 300);
    static_cast<void>(m_detailControl.SetSharpenValue(0));
    m_detailControl.SetNoiseRange(0, 100);
    static_cast<void>(m_detailControl.SetNoiseValue(0));
}

void KVProDialogController::ReleasePreviewControls()
{
    // The view lets go of its owner first, so that it can't call a control whose own pointers are
    // already cleared.
    if (Kalvane_OwnerHandledView* view = m_window->previewControlView())
        view->setViewOwner(nullptr);
    for (int pane = KVProDialogModel::kPaneTone; pane <= KVProDialogModel::kPaneDetail; ++pane) {
        if (KVPreviewControl* control = PreviewControlOf(pane)) {
            control->SetContainingView(nullptr);
            control->SetInnerPreviewView(nullptr);
            control->setEventHandler(nullptr);
        }
    }
    m_epiblendControl.SetModel(nullptr);
}

void KVProDialogController::RefreshPreviewControlsFromModel()
{
    const ProStateData& state = m_model->mCurrentPreviewData;
    bool changed = false;
    switch (m_model->mActivePane) {
    case KVProDialogModel::kPaneTone:
        changed = m_toneControl.SetBrightnessValue(state.mToneData.mBrightness);
        // The setter stands before ||, so the contrast is handed over even if the brightness has
        // already changed. The other branches keep the same order.
        changed = m_toneControl.SetContrastValue(state.mToneData.mContrast) || changed;
        break;
    case KVProDialogModel::kPaneColor: {
        const ProColorData& colour = state.mColorData;
        _tagPreviewColors amounts;
        // Each signed amount is split into two opposite colours: red -30 becomes red 0 and cyan
        // 30. OnPreviewControlColorValueChanged joins such pairs again.
        amounts.red = std::max(colour.mRedAmount, 0);
        amounts.green = std::max(colour.mGreenAmount, 0);
        amounts.blue = std::max(colour.mBlueAmount, 0);
        amounts.cyan = std::max(-colour.mRedAmount, 0);
        amounts.magenta = std::max(-colour.mGreenAmount, 0);
        amounts.yellow = std::max(-colour.mBlueAmount, 0);
        changed = m_colorControl.SetupColorValue(amounts);
        break;
    }
    case KVProDialogModel::kPaneEpiblend: {
        const ProEpiblendData& skin = state.mEpiblendData;
        // Compared before SetEnabled, which would otherwise hide the difference. A control that
        // only became enabled or disabled has to be redrawn too.
        changed = m_epiblendControl.IsEnabled() != skin.mValidEpiblendData;
        m_epiblendControl.SetEnabled(skin.mValidEpiblendData);
        int minimum = 0, maximum = 0;
        m_model->GetEpiblendWarmthSliderRange(minimum, maximum);
        // The limits come from the model and can have changed, so they are set before the value
        // that has to fit them. The hue below follows the same order.
        m_epiblendControl.SetSaturationRange(minimum, maximum);
        changed = m_epiblendControl.SetSaturationValue(skin.mSaturation) || changed;
        m_model->GetEpiblendHueSliderRange(minimum, maximum);
        m_epiblendControl.SetHueRange(minimum, maximum);
        changed = m_epiblendControl.SetHueValue(skin.mHue) || changed;
        break;
    }
    case KVProDialogModel::kPaneDetail:
        changed = m_detailControl.SetSharpenValue(state.mDetailData.mSharpeningAmount);
        changed = m_detailControl.SetNoiseValue(state.mDetailData.mReduceNoiseAmount) || changed;
        break;
    default:
        break;
    }
    // The refresh runs after each model change, so the control is redrawn only when a setter
    // reported a difference.
    if (KVPreviewControl* control = PreviewControlOf(m_model->mActivePane); control != nullptr && changed)
        control->Update();
}

// On true, the caller marks a pending undo state and refreshes the dialog, as it does for the
// other panes.
bool KVProDialogController::ChangeColourControlByMovement(int dx, int dy)
{
    // The colour map's movement is vertical first; the control reports the
    // new amounts through its own message.
    return m_colorControl.SetupControlValueFromMovement(dy, dx);
}
