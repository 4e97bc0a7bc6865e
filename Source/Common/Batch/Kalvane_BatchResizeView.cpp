/*
 * Ties the size, resolution and profile controls of one pane to the resize options they edit.
 * Handle takes a control event, writes it to the options and then refreshes which controls are
 * enabled. Formatters stand between the edit fields and the options in both directions: they parse
 * accepted text and produce the text to show. SetProfiles has to run before InitControls, which
 * looks up the chosen profile in that list and clears the choice if it is not there. InitControls
 * fills in values but leaves enabling to SetEnabled.
 */
#include "Kalvane_BatchResizeView.h"

#include <algorithm>

namespace {

// The outlets that RefreshEnabling switches as one group, following the resize checkbox.
constexpr const char* kResizeSizeOutlets[] = {"widthText", "widthEdit", "widthType", "heightText", "heightEdit",
                                              "heightType", "resolutionText", "resolutionEdit", "resolutionType"};

} // namespace

Kalvane_BatchResizeView::Kalvane_BatchResizeView(Kalvane_BatchDialogWindow& window, KVBatchPane pane,
                                                 BatchSettings::ResizeOptions& options, char decimalSeparator)
    : m_window(window), m_pane(pane), m_options(options), m_widthFormat(decimalSeparator),
      m_heightFormat(decimalSeparator), m_resolutionFormat(decimalSeparator)
{
}

void Kalvane_BatchResizeView::SetProfiles(const std::vector<std::string>& profiles)
{
    m_profiles = profiles;
    m_window.SetItems(Control("profileNamePopup"), m_profiles);
}

void Kalvane_BatchResizeView::InitControls()
{
    m_window.SetChecked(Control("resizeCheckbox"), m_options.resizeToFit);
    ShowSizes();
    m_window.SelectItem(Control("widthType"), m_options.sizeUnit);
    m_window.SelectItem(Control("heightType"), m_options.sizeUnit);
    m_window.SetText(Control("resolutionEdit"), m_resolutionFormat.Show(m_options.GetResolution()));
    m_window.SelectItem(Control("resolutionType"), m_options.resolutionUnit);
    m_window.SetChecked(Control("profileConvertCheckbox"), m_options.convertProfile);
    const auto profile = std::find(m_profiles.begin(), m_profiles.end(), m_options.profileName);
    if (profile == m_profiles.end()) {
        // None chosen, or not installed: the pop-up shows no profile rather
        // than one the settings do not name, and validation reports the
        // missing profile when conversion is on.
        m_options.profileName.clear();
        m_window.SelectItem(Control("profileNamePopup"), -1);
    } else {
        // The pop-up is filled from m_profiles in the same order, so the position in the list is
        // the pop-up index: the third profile selects 2.
        m_window.SelectItem(Control("profileNamePopup"), static_cast<int>(profile - m_profiles.begin()));
    }
    m_window.SetChecked(Control("profileEmbedCheckbox"), m_options.embedProfile);
}

void Kalvane_BatchResizeView::ShowSizes()
{
    // Both formatters need the current unit before they show a number in it.
    m_widthFormat.SetUnit(m_options.sizeUnit);
    m_heightFormat.SetUnit(m_options.sizeUnit);
    m_window.SetText(Control("widthEdit"), m_widthFormat.Show(m_options.GetWidth()));
    m_window.SetText(Control("heightEdit"), m_heightFormat.Show(m_options.GetHeight()));
}

void Kalvane_BatchResizeView::SetEnabled(bool enabled)
{
    // Remembered because RefreshEnabling combines it with the checkboxes after each handled event.
    // The three checkboxes follow it alone, so they stay usable while the controls that depend on
    // them are off.
    m_enabled = enabled;
    for (const char* box : {"resizeCheckbox", "profileConvertCheckbox", "profileEmbedCheckbox"})
        m_window.SetEnabled(Control(box), enabled);
    RefreshEnabling();
}

void Kalvane_BatchResizeView::RefreshEnabling()
{
    const bool sizes = m_enabled && m_options.resizeToFit;
    for (const char* outlet : kResizeSizeOutlets)
        m_window.SetEnabled(Control(outlet), sizes);
    m_window.SetEnabled(Control("profileNamePopup"), m_enabled && m_options.convertProfile);
}

void Kalvane_BatchResizeView::SetSizeUnit(int unit)
{
    if (unit == m_options.sizeUnit)
        return;
    // The new unit must be stored before ShowSizes, which reads it for both formatters. Width and
    // height have one unit between them, so both pop-ups move together.
    m_options.sizeUnit = unit;
    m_window.SelectItem(Control("widthType"), unit);
    m_window.SelectItem(Control("heightType"), unit);
    ShowSizes();
}

void Kalvane_BatchResizeView::EditSize(bool width, const std::string& text, bool ended)
{
    Kalvane_BatchResizeFormatter& format = width ? m_widthFormat : m_heightFormat;
    if (!format.Accepts(text))
        return;
    // Not const, because the setter can correct the value, and the corrected number is what gets
    // shown.
    double value = format.Value();
    const bool corrected = width ? m_options.SetWidth(value) : m_options.SetHeight(value);
    // A corrected size is written back only once editing has ended. Doing so on each keystroke
    // would replace a number the user is still typing.
    if (corrected && ended)
        m_window.SetText(Control(width ? "widthEdit" : "heightEdit"), format.Show(value));
    // Width and height share one percent.
    if (m_options.sizeUnit == BatchSettings::ResizeOptions::kPercent) {
        Kalvane_BatchResizeFormatter& other = width ? m_heightFormat : m_widthFormat;
        // GetHeight serves for either field here: with a width of 50 percent stored, the height
        // field shows 50 too.
        m_window.SetText(Control(width ? "heightEdit" : "widthEdit"), other.Show(m_options.GetHeight()));
    }
}

void Kalvane_BatchResizeView::EditResolution(const std::string& text, bool ended)
{
    // Refused text ends here, so neither the formatter nor the options change.
    if (!m_resolutionFormat.Accepts(text))
        return;
    double value = m_resolutionFormat.Value();
    if (m_options.SetResolution(value) && ended)
        m_window.SetText(Control("resolutionEdit"), m_resolutionFormat.Show(value));
}

bool Kalvane_BatchResizeView::Handle(const KVBatchControl& control, int index, const std::string& text, bool on,
                                     bool ended)
{
    if (control.pane != m_pane)
        return false;
    const std::string& outlet = control.outlet;
    if (outlet == "resizeCheckbox")
        m_options.resizeToFit = on;
    else if (outlet == "profileConvertCheckbox")
        m_options.convertProfile = on;
    else if (outlet == "profileEmbedCheckbox")
        m_options.embedProfile = on;
    else if (outlet == "profileNamePopup")
        m_options.profileName = text;
    else if (outlet == "widthType" || outlet == "heightType")
        SetSizeUnit(index);
    else if (outlet == "resolutionType" && index != m_options.resolutionUnit) {
        // Stored first, so that the resolution is read back and shown with the new unit in place.
        m_options.resolutionUnit = index;
        m_window.SetText(Control("resolutionEdit"), m_resolutionFormat.Show(m_options.GetResolution()));
    } else if (outlet == "widthEdit" || outlet == "heightEdit")
        EditSize(outlet == "widthEdit", text, ended);
    else if (outlet == "resolutionEdit")
        EditResolution(text, ended);
    else
        return false;
    // A checkbox may just have changed, and the controls that depend on it have to follow.
    RefreshEnabling();
    return true;
}

bool Kalvane_BatchResizeView::Accepts(const KVBatchControl& control, const std::string& partial)
{
    // A scratch copy: asking must not change what the field holds.
    if (control.outlet == "widthEdit" || control.outlet == "heightEdit") {
        // The width formatter can answer for the height as well, since both are built with the
        // same separator and ShowSizes gives them the same unit.
        Kalvane_BatchResizeFormatter probe = m_widthFormat;
        return probe.Accepts(partial);
    }
    if (control.outlet == "resolutionEdit") {
        Kalvane_BatchResizeFormatter probe = m_resolutionFormat;
        return probe.Accepts(partial);
    }
    return true;
}
