#pragma once

#include <string>
#include <vector>

#include "BatchSettings.h"
#include "Kalvane_BatchDialogWindow.h"
#include "Kalvane_BatchFormatters.h"

// The resize and profile options of the saved file or of the additional
// JPEG ("Kalvane_BatchResizeViewMac"): each control writes its field of
// the options at once. Sizes are kept in pixels and shown in the chosen
// unit; width and height always share one unit.
class Kalvane_BatchResizeView {
public:
    Kalvane_BatchResizeView(Kalvane_BatchDialogWindow& window, KVBatchPane pane,
                            BatchSettings::ResizeOptions& options, char decimalSeparator);

    // The installed display profiles the pop-up offers.
    void SetProfiles(const std::vector<std::string>& profiles);
    // Shows the options; a profile that is not offered is forgotten.
    void InitControls();
    void SetEnabled(bool enabled);
    // True when the action was one of this pane's.
    bool Handle(const KVBatchControl& control, int index, const std::string& text, bool on, bool ended);
    bool Accepts(const KVBatchControl& control, const std::string& partial);

private:
    KVBatchControl Control(const char* outlet) const { return {m_pane, 0, outlet}; }
    void ShowSizes();
    void RefreshEnabling();
    void SetSizeUnit(int unit);
    void EditSize(bool width, const std::string& text, bool ended);
    void EditResolution(const std::string& text, bool ended);

    Kalvane_BatchDialogWindow& m_window;
    KVBatchPane m_pane;
    BatchSettings::ResizeOptions& m_options;
    Kalvane_BatchResizeFormatter m_widthFormat;
    Kalvane_BatchResizeFormatter m_heightFormat;
    Kalvane_BatchResizeFormatter m_resolutionFormat;
    std::vector<std::string> m_profiles;
    bool m_enabled = true;
};
