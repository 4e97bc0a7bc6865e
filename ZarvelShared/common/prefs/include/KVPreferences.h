#pragma once

#include <string>
#include <string_view>

#include "ZarvelExport.h"
#include "ZarvelPreferences.h"

// The preferences of the product's own domain, shared by the filter and the
// automation plug-in. Its keys follow, each with the kind of value stored
// under it and, where it is fixed, the default a reader keeps when the key
// is missing or unreadable.
class ZARVEL_EXPORT KVPreferences : public ZarvelPreferences {
public:
    KVPreferences();

    // int: 1 puts the automation plug-in's result on a new copy of the
    // layer, 0 on the layer itself.
    static constexpr const char* kApplyTo = "Apply to";
    static constexpr int kApplyToDefault = 0;
    // int (stored as an integer, though it reads as a yes or no): open the
    // guided mode first.
    static constexpr const char* kStartInWizardMode = "Start in Wizard Mode";
    static constexpr int kStartInWizardModeDefault = 1;
    // int: check for updates automatically.
    static constexpr const char* kCheckForUpdate = "Check for Update";
    static constexpr int kCheckForUpdateDefault = 1;
    // bool
    static constexpr const char* kShowWelcomeDialog = "Show Welcome Dialog";
    static constexpr bool kShowWelcomeDialogDefault = true;
    // bool
    static constexpr const char* kDescriptionInspectorVisible = "DescriptionInspectorVisible";
    static constexpr bool kDescriptionInspectorVisibleDefault = true;
    // bool; the default is the navigator's current state.
    static constexpr const char* kNavigatorExpandedState = "NavigatorExpandedState";

    // Saved window frames (strings); the default is the window's own frame.
    static constexpr const char* kWizardWindowFrame = "WizardWindowFrame";
    static constexpr const char* kDescriptionInspectorFrame = "DescriptionInspectorFrame";
    static constexpr const char* kProWindowFrame = "ProWindowFrame";
    static constexpr const char* kPresetWindowFrame = "PresetWindowFrame";
    static constexpr const char* kWelcomeWindowFrame = "WelcomeWindowFrame";
    static constexpr const char* kDropperFrame = "kDropperFrameKey";

    // string: the path of the ICC profile the preview is corrected for; an
    // empty or missing value leaves the choice to the desktop (the X11
    // root window's profile, else sRGB).
    static constexpr const char* kDisplayProfile = "Display Profile";

    // int; the default is the model's current value.
    static constexpr const char* kPreviewViewMode = "KVProDialogModel.PreviewViewMode";
    static constexpr const char* kEthnicityLibrary = "kEpiblendEthnicityLibraryKey";

    // bool: whether a pane of the full-control window is expanded, keyed by
    // the name of the pane's interface file followed by ".nib".
    static std::string PaneExpandedKey(std::string_view interfaceName);
};
