// The four adjustment panes: their controls ranged and shown from the
// model, each control's message turned into a model change with the undo
// rule of its kind, the pane in front, and changes by movement (arrow keys
// and select-tool drags).
#include <algorithm>
#include <array>

#include "Color_Map_Helper.h"
#include "KVProDialogController.h"
#include "KVProMessages.h"
#include "KVProPaneControls.h"
#include "KVLocalizedStrings.h"
#include "Kalvane_OwnerHandledView.h"
#include "ZarvelControl.h"

namespace {

// The colour rows' order in the enabling masks: red, green, blue, cyan,
// magenta, yellow.
constexpr const char* kColourSliders[6] = {"ColorRedSlider",  "ColorGreenSlider",   "ColorBlueSlider",
                                           "ColorCyanSlider", "ColorMagentaSlider", "ColorYellowSlider"};
// Index i names the same colour here as in kColourSliders, so one index reaches a slider and its
// text box. The two tables have to stay in step.
constexpr const char* kColourTexts[6] = {"ColorRedTextBox",  "ColorGreenTextBox",   "ColorBlueTextBox",
                                         "ColorCyanTextBox", "ColorMagentaTextBox", "ColorYellowTextBox"};
// Bit i stands for entry i of the two name tables: C is 8, bit 3, and entry 3 is the cyan row.
// Reordering the tables without these masks would enable the wrong rows.
constexpr unsigned R = 1, G = 2, B = 4, C = 8, M = 16, Y = 32;

// The colour sliders that may move for a sextant code.
unsigned EnabledColourSliders(int sextant)
{
    // The table is indexed by the sextant code. Code 0 enables nothing and code 1 all six rows;
    // codes 2 to 7 leave three rows and codes 8 to 13 two. Code 8 is R | M, 1 + 16 = 17, so only
    // the red and magenta rows may move.
    constexpr std::array<unsigned, 14> kEnabled = {0,         R | G | B | C | M | Y, R | M | Y, C | G | Y, C | M | B,
                                                   C | G | B, R | M | B,             R | G | Y, R | M,     M | B,
                                                   C | B,     C | G,                 G | Y,     R | Y};
    // The sign test comes first, so that a negative code is never cast to a huge index. A code
    // outside 0 to 13 gives 0, which disables all six rows.
    return sextant >= 0 && sextant < static_cast<int>(kEnabled.size()) ? kEnabled[static_cast<size_t>(sextant)] : 0;
}

// std::clamp is undefined when the upper limit is below the lower one, so the upper limit is
// raised first. Clamp(5, 10, 0) becomes a clamp to 10..10 and gives 10. This matters for the
// limits that the model supplies at run time.
int Clamp(int value, int minimum, int maximum) { return std::clamp(value, minimum, std::max(minimum, maximum)); }

// RefreshPreviewControls indexes this by pane number, so the pane constants have to run from 0 in
// this order: tone, colour, Epiblend, detail.
constexpr const char* kInstructionKeys[] = {"(STR_PRO_INFO_TONE)", "(STR_PRO_INFO_COLOR)", "(STR_PRO_INFO_EPIBLEND)",
                                            "(STR_PRO_INFO_DETAIL)"};

} // namespace

// Gives null for a null name or while there is no window, so a caller tests one pointer before it
// touches a control. Rows may therefore leave an outlet name null.
ZarvelControl* KVProDialogController::Outlet(const char* name) const
{
    return name != nullptr && m_window ? m_window->control(name) : nullptr;
}

// An outlet that isn't there is passed over, so one refresh can serve dialogs that lack some of
// the controls.
void KVProDialogController::ShowValue(const char* outlet, long value)
{
    if (ZarvelControl* control = Outlet(outlet))
        control->SetValue(value);
}

// Writes every button, not only the chosen one, so the button that was on before goes off. If
// `chosen` matches no entry, all of them end up off.
void KVProDialogController::ShowChosen(std::span<const OutletChoice> buttons, int chosen)
{
    for (const OutletChoice& button : buttons)
        ShowValue(button.outlet, button.value == chosen ? 1 : 0);
}

// SetEnabled is called only when the state differs. The refresh runs after each model change, even
// during a slider drag, and would otherwise set the same state again and again.
void KVProDialogController::ShowEnabled(const char* outlet, bool enabled)
{
    if (ZarvelControl* control = Outlet(outlet); control != nullptr && control->IsEnabled() != enabled)
        control->SetEnabled(enabled);
}

// Sets the fixed ranges and fills the text fields from the sliders' own positions; the model isn't
// read here, RefreshPane does that. A row without a slider is skipped together with its text
// field.
void KVProDialogController::InitPanes()
{
    for (const KVProSliderRow& row : SliderRows()) {
        ZarvelControl* slider = Outlet(row.slider);
        if (slider == nullptr)
            continue;
        // Sliders count from 0, and the row's offset shifts that scale to signed amounts. With an
        // offset of 100, position 70 is shown in the text field as -30.
        slider->SetRange(0, row.sliderMax);
        ShowValue(row.text, slider->Value() - row.offset);
        // The value field's own range, which tells it whether a minus may be
        // typed.
        if (ZarvelControl* text = Outlet(row.text))
            text->SetRange(row.textMin, row.textMax);
    }
}

// Shows one pane from the model in three steps: the rows' values, the check boxes, then which
// controls are enabled. It writes only to controls, so it also serves to throw away a rejected
// entry by showing the stored value again.
void KVProDialogController::RefreshPane(int pane)
{
    // This is a copy, so all the controls below are filled from one state, even if a call on a
    // control were to lead back into the model.
    const ProStateData state = m_model->mCurrentPreviewData;
    if (pane == kPaneEpiblend) {
        int minimum = 0, maximum = 0;
        m_model->GetEpiblendWarmthSliderRange(minimum, maximum);
        // The warmth limits come from the model and can differ between refreshes. They are set
        // before the row loop shows the value, so that the slider gets its value within the range
        // that belongs to it.
        if (ZarvelControl* warmth = Outlet("EpiblendWarmthSlider"))
            warmth->SetRange(minimum, maximum);
        ShowValue(kEpiblendLibraryOutlet, state.mEpiblendData.mEthnicityLibrary);
    }
    for (const KVProSliderRow& row : SliderRows()) {
        // A row without a slider is left out altogether, its text field included.
        if (row.pane != pane || row.slider == nullptr)
            continue;
        const int shown = row.get(state);
        // The slider gets the amount plus the offset and the text field the plain amount, the
        // reverse of OnSliderChanged. With an offset of 50, an amount of -20 puts the slider at
        // 30.
        ShowValue(row.slider, shown + row.offset);
        ShowValue(row.text, shown);
    }
    for (const KVProCheckRow& row : CheckRows())
        if (row.pane == pane && row.outlet != nullptr)
            ShowValue(row.outlet, row.get(state) ? 1 : 0);

    const bool skinSampled = state.mEpiblendData.mValidEpiblendData;
    switch (pane) {
    case kPaneTone: {
        const bool enhance = state.mToneData.m_bDravikEnabled;
        ShowEnabled("ToneDREStrengthSlider", enhance);
        ShowEnabled("ToneDREStrengthTextBox", enhance);
        break;
    }
    case kPaneColor: {
        const ProColorData& colour = state.mColorData;
        // Each signed amount is split into a pair of non-negative ones, of which at most one is
        // above zero. Red -40, green 25, blue 0 is passed as 0, 25, 0, 40, 0, 0. The resulting
        // code picks the rows that stay enabled.
        const int sextant = Color_Map_Helper().sliderValuesToSextant(
            std::max(colour.mRedAmount, 0), std::max(colour.mGreenAmount, 0), std::max(colour.mBlueAmount, 0),
            std::max(-colour.mRedAmount, 0), std::max(-colour.mGreenAmount, 0), std::max(-colour.mBlueAmount, 0));
        const unsigned enabled = EnabledColourSliders(sextant);
        for (size_t i = 0; i < 6; ++i) {
            ShowEnabled(kColourSliders[i], (enabled & (1u << i)) != 0);
            ShowEnabled(kColourTexts[i], (enabled & (1u << i)) != 0);
        }
        break;
    }
    case kPaneEpiblend:
        for (const char* outlet : {kEpiblendLibraryOutlet, "EpiblendCSOCheckBox", "EpiblendFadeSlider",
                                   "EpiblendFadeTextBox", "EpiblendWarmthSlider", "EpiblendWarmthTextBox"})
            ShowEnabled(outlet, skinSampled);
        break;
    case kPaneDetail:
        // This box sits in the detail pane but depends on the Epiblend skin sample. A new sample
        // therefore has to refresh this pane too, which RefreshAllFromModel does.
        ShowEnabled("DetailDSSkinCheckBox", skinSampled);
        break;
    default:
        break;
    }
}

// The common last step after a model change. It reads the model and records no undo state, so
// callers call RecordUndoState themselves where their rule asks for it.
void KVProDialogController::RefreshAllFromModel()
{
    static_cast<void>(m_previewView.RefreshFromModel());
    static_cast<void>(m_navView.RefreshFromModel());
    RefreshDialogTitle();
    RefreshZoomStop();
    ShowValue("PreviewViewModeButton", m_model->m_viewMode);
    ShowValue("ShowPreviewCheckBox", m_model->mShowPreview ? 1 : 0);
    RefreshToolbarButtons();
    // All panes are refreshed, not only the one in front, because a preset or an undo step can
    // change any of them and some controls depend on another pane's data.
    for (int pane = kPaneTone; pane <= kPaneDetail; ++pane)
        RefreshPane(pane);
    RefreshPreviewControlsFromModel();
    RefreshUndoRedoMenu();
    // The readouts change with the settings: shown in the frame that draws
    // the change, not in one more after it. Read once the preview control
    // has placed the preview for the new values (it moves under a still
    // pointer), so that the draw finds them as they are.
    UpdateNavInfo(m_window->currentPreviewMouse());
}

// Run when the pane in front changes. The four preview controls share one view, so its owner is
// switched first; a pane number without a control sets the owner to null.
void KVProDialogController::RefreshPreviewControls()
{
    const int pane = m_model->mActivePane;
    KVPreviewControl* control = PreviewControlOf(pane);
    if (Kalvane_OwnerHandledView* view = m_window->previewControlView())
        view->setViewOwner(control);
    if (control != nullptr) {
        static_cast<void>(control->SizeInnerPreviewView());
        control->Update();
    }
    const bool known = pane >= kPaneTone && pane <= kPaneDetail;
    if (ZarvelControl* label = Outlet("InstructionsLabel"))
        label->SetText(known ? KVLocalized(kInstructionKeys[pane]) : std::string());
    // Comes last, once the control owns the view and has its size. It draws again only if a value
    // differs from what the control already holds.
    RefreshPreviewControlsFromModel();
}

// Callers run this after the setters, not before them, so a new caller has to change the model
// first and then record.
void KVProDialogController::RecordUndoState()
{
    m_model->PushModel();
    RefreshUndoRedoMenu();
}

// Tries the slider rows first, then check boxes, buttons and the library choice, and last the
// messages without a row. True means that the message was known, even if the model stayed as it
// was; false leaves it to the caller.
bool KVProDialogController::HandlePaneMessage(int message, long parameter, double value)
{
    if (const KVProSliderRow* row = FindSliderRow(message)) {
        if (message == row->sliderMessage)
            OnSliderChanged(*row, parameter);
        else
            OnTextChanged(*row, parameter, value);
        return true;
    }
    bool changed = false;
    if (const KVProCheckRow* row = FindCheckRow(message)) {
        // The two rules differ for negative parameters: -1 switches a row with anyNonZeroIsOn on
        // and any other row off.
        const bool on = row->anyNonZeroIsOn ? parameter != 0 : parameter >= 1;
        changed = (m_model->*row->set)(on);
    } else if (const KVProButtonRow* button = FindButtonRow(message)) {
        changed = (m_model->*button->action)();
    } else if (message == kMsgEpiblendLibrary) {
        changed = m_model->setEpiblendEthnicity(static_cast<int>(parameter));
    } else {
        switch (message) {
        case kMsgSliderMouseUp:
            OnSliderControlValueChanged();
            return true;
        case kMsgTonePreviewControlDone:
        case kMsgColorPreviewControlDone:
        case kMsgEpiblendPreviewControlDone:
        case kMsgDetailPreviewControlDone:
            OnPreviewControlValueChanged();
            return true;
        case kMsgColorPreviewControlValue:
            OnPreviewControlColorValueChanged(parameter);
            return true;
        default:
            return false;
        }
    }
    // A check box, button or library choice is complete in one message, so its undo state is
    // recorded at once. Sliders and preview controls wait for the end of the drag.
    if (changed) {
        RecordUndoState();
        RefreshAllFromModel();
    }
    return true;
}

void KVProDialogController::OnSliderChanged(const KVProSliderRow& row, long parameter)
{
    // The inverse of what RefreshPane shows, with the row's sign applied: position 130, offset 100
    // and sign -1 give an amount of -30.
    const int amount = static_cast<int>(parameter - row.offset) * row.sign;
    bool changed = (m_model->*row.set)(amount);
    if (changed && row.switchesDetailOn)
        static_cast<void>(m_model->enableDetail(true));
    if (changed) {
        // Only marks the change. A drag can send many messages, and OnSliderControlValueChanged
        // turns them into a single undo state when the mouse button is released.
        m_sliderDirty = true;
        RefreshAllFromModel();
    } else if (row.reshowsWhenUnchanged) {
        // The setter kept the old value, so the slider and its text field are put back to what the
        // model holds.
        RefreshPane(row.pane);
    }
}

void KVProDialogController::OnTextChanged(const KVProSliderRow& row, long parameter, double value)
{
    // The limits apply to the number as typed, before the row's sign: with limits 0 to 100 and
    // sign -1, a typed 30 passes and is stored as -30. The hue row takes its limits from the model
    // instead. An entry outside the limits is dropped, not clamped.
    int minimum = static_cast<int>(row.textMin), maximum = static_cast<int>(row.textMax);
    if (row.textMessage == kMsgEpiblendHueText)
        m_model->GetEpiblendHueSliderRange(minimum, maximum);
    if (parameter < minimum || parameter > maximum) {
        RefreshPane(row.pane);  // the field shows the stored value again
        return;
    }
    const bool changed = (m_model->*row.set)(static_cast<int>(parameter) * row.sign);
    if (!changed) {
        if (row.reshowsWhenUnchanged)
            RefreshPane(row.pane);
        return;
    }
    if (row.switchesDetailOn)
        static_cast<void>(m_model->enableDetail(true));
    // `value` is used for nothing but this rule. It is cut to a whole number first, so 0.7 counts
    // as 0 and records, while 1.0 records only for a row marked kAlways.
    if (row.undo == KVTextUndo::kAlways || static_cast<long>(value) == 0)
        RecordUndoState();
    RefreshAllFromModel();
}

void KVProDialogController::OnSliderControlValueChanged()
{
    // Releasing the button without having changed anything must not add an undo state. The flag is
    // cleared before recording, so that one drag is recorded once.
    if (!m_sliderDirty)
        return;
    m_sliderDirty = false;
    RecordUndoState();
}

void KVProDialogController::OnPreviewControlValueChanged() { RecordUndoState(); }

void KVProDialogController::OnPreviewControlColorValueChanged(long parameter)
{
    // The message parameter carries the address of six amounts. They are read only during this
    // call, and a null address is ignored.
    const auto* amounts = reinterpret_cast<const int32_t*>(parameter);
    if (amounts == nullptr)
        return;
    // Red, green, blue, then cyan, magenta, yellow: one signed amount per
    // opponent pair.
    const auto signedAmount = [amounts](int i) { return amounts[i] != 0 ? amounts[i] : -amounts[i + 3]; };
    // Amounts 0, 40, 0, 25, 0, 0 give red -25, green 40 and blue 0. In the lines below the setter
    // stands to the left of ||, so it runs even when an earlier channel has already changed.
    bool changed = m_model->setColorRed(signedAmount(0));
    changed = m_model->setColorGreen(signedAmount(1)) || changed;
    changed = m_model->setColorBlue(signedAmount(2)) || changed;
    if (changed)
        RefreshAllFromModel();
}

// Adds steps to the two settings of the pane in front: dx goes to the first (brightness, warmth,
// sharpening), dy to the second (contrast, hue, noise). The arrow keys and drags pass upward
// movement as dx and movement to the right as dy. Sums are held at the limits: brightness 95 with
// dx 10 becomes 100.
void KVProDialogController::ChangePreViewControlValue(int dx, int dy)
{
    const ProStateData& state = m_model->mCurrentPreviewData;
    bool changed = false;
    switch (m_model->mActivePane) {
    case kPaneTone:
        if (dx != 0)
            changed = m_model->setToneBrightness(Clamp(state.mToneData.mBrightness + dx, -100, 100)) || changed;
        if (dy != 0)
            changed = m_model->setToneContrast(Clamp(state.mToneData.mContrast + dy, -50, 50)) || changed;
        break;
    case kPaneColor:
        changed = ChangeColourControlByMovement(dx, dy);
        break;
    case kPaneEpiblend: {
        // Without a skin sample the Epiblend settings can't be moved, in line with the disabled
        // controls of the pane.
        if (!state.mEpiblendData.mValidEpiblendData)
            break;
        int minimum = 0, maximum = 0;
        if (dx != 0) {
            m_model->GetEpiblendWarmthSliderRange(minimum, maximum);
            changed = m_model->setEpiblendWarmth(Clamp(state.mEpiblendData.mSaturation + dx, minimum, maximum)) || changed;
        }
        if (dy != 0) {
            m_model->GetEpiblendHueSliderRange(minimum, maximum);
            changed = m_model->setEpiblendHue(Clamp(state.mEpiblendData.mHue + dy, minimum, maximum)) || changed;
        }
        break;
    }
    case kPaneDetail:
        if (dx != 0)
            changed = m_model->setDetailSharpen(Clamp(state.mDetailData.mSharpeningAmount + dx, 0, 300)) || changed;
        if (dy != 0)
            changed = m_model->setDetailNoise(Clamp(state.mDetailData.mReduceNoiseAmount + dy, 0, 100)) || changed;
        if (changed)
            static_cast<void>(m_model->enableDetail(true));
        break;
    default:
        break;
    }
    if (changed) {
        // Leaves the undo state to the caller: OnPreviewKeyDown records it before it returns,
        // OnPreviewMouseUp at the end of the drag.
        m_controlChanged = true;
        RefreshAllFromModel();
    }
}

void KVProDialogController::OnPaneMode(int pane)
{
    // Set before anything else, because the tool check and RefreshPreviewControls below both read
    // the pane from the model.
    m_model->mActivePane = pane;
    switch (pane) {
    case kPaneEpiblend:
        // Only the single view is replaced; a split or side-by-side view that is already chosen
        // stays.
        if (m_model->m_viewMode == kViewModeSingle)
            SetViewMode(kViewModeSideBySideHoriz);
        // Without a sample the pane's controls are disabled, so the skin dropper is picked
        // straight away. With one, the current tool stays unless it belongs to another pane.
        if (!m_model->mCurrentPreviewData.mEpiblendData.mValidEpiblendData)
            SetTool(kToolSkinDropper);
        else
            CheckToolbarButtons();
        break;
    case kPaneDetail:
        OnActualPixels();
        CheckToolbarButtons();
        break;
    default:
        CheckToolbarButtons();
        break;
    }
    RefreshPreviewControls();
}

void KVProDialogController::CheckToolbarButtons()
{
    const int tool = m_model->m_tool;
    const int pane = m_model->mActivePane;
    // Each dropper works in one pane only. Going from the Epiblend pane to the tone pane with the
    // skin dropper in hand, for instance, ends with the pan tool.
    if ((tool == kToolDropper && pane != kPaneColor) || (tool == kToolSkinDropper && pane != kPaneEpiblend)) {
        m_model->m_tool = kToolPan;
        RefreshToolbarButtons();
    }
}
