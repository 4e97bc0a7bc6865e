#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KVApertureEditHost.h"
#include "ZKvanePresetDataSource.h"
#include "ZKvanePresetModel.h"
#include "ZarvelPreferences.h"

class ZKvaneApertureEditWindow;
class ZKvaneApertureImageRuns;

// The edit plug-in's controller: the presets window over the user's
// presets, Apply Preset (the chosen preset replayed silently on every
// selected version), Open (the first version in the filter's windows, the
// others given that run's own result) and Cancel; each ends the host's
// edit session, cancelled whenever a run failed, no preset was chosen or
// the user cancelled.
class ZKvaneApertureEdit {
public:
    // Above this many versions Apply Preset asks first.
    static constexpr int kMostVersionsWithoutAsking = 10;
    // The plug-in's bundle identifier, also its preference domain.
    static constexpr const char* kPlugInIdentifier = "com.zarvelsoftware.apertureedit.kalvane3.conduit";
    static constexpr const char* kWindowPositionKey = "Window Position";
    // Keys of the bundle's strings table (its English texts).
    static constexpr const char* kSearchResultsName = "Search Results";
    static constexpr const char* kManyImagesText = "You have %d images selected. Are you sure you want to continue?";
    static constexpr const char* kOpenFirstOnlyText =
        "Only the first selected image will be opened in Kalvane. All subsequent images will have the same effect "
        "as the first image applied.";
    static constexpr const char* kAuthorLine = "Author: %@\n";
    static constexpr const char* kDescriptionLine = "Description: %@";
    static constexpr const char* kNoSelectionText = "Select a preset to see its description";
    // The product's help page on the edit plug-in, as the product's
    // documents name it, and the help window's title.
    static constexpr const char* kUserGuidePage = "Kalvane 3/Help/bridge.html#versions";
    static constexpr const char* kHelpWindowTitle = "Kalvane 3 Help";
    static constexpr const char* kNoUserGuideText = "The User Guide could not be found.";

    // The text of a key in the plug-in's strings table; the key itself
    // when the table lacks it (or the bundle is not loaded).
    static std::string Localized(const char* key);

    // Neither is owned; both outlive the controller.
    ZKvaneApertureEdit(const KVApertureEditManager& manager, ZKvaneApertureImageRuns& runs);
    ZKvaneApertureEdit(const ZKvaneApertureEdit&) = delete;
    ZKvaneApertureEdit& operator=(const ZKvaneApertureEdit&) = delete;

    // The preset model and its data source.
    void beginEditSession();
    // The presets window (not owned, outliving the session) shows the
    // presets and the selection, in its saved frame when there is one.
    void editWindow(ZKvaneApertureEditWindow& window);
    // editWindow, then runs the window until the session ends: 0, or the
    // window's failure. A window closed without ending the session cancels
    // it.
    int RunEditWindow(ZKvaneApertureEditWindow& window);

    // The window's actions.
    void onApplyPresetButton();
    void onOpenButton();
    void onCancelButton();
    void onHelpButton();
    void onSearchStringChanged(const std::string& text);
    void onPresetListSelectionChanged();
    void onPresetListDoubleClick();

    // Keeps the window's frame, then ends the host's session (once).
    void endEditSessionWithCancel(bool cancelled);
    bool SessionEnded() const { return m_sessionEnded; }

private:
    int32_t VersionCount() const;
    std::optional<std::string> EditablePath(int32_t index) const;
    // The selected preset's path; none for nothing or a category.
    std::optional<std::string> pathForCurrentlySelectedPreset() const;
    void updateForPresetSelection();
    void applySelectedPreset();
    void openPlugin();
    // ApplyLastEdit on versions from..n, stopping at the first failure.
    int32_t ApplyFirstResultToOthers();

    const KVApertureEditManager& m_manager;
    ZKvaneApertureImageRuns& m_runs;
    ZKvaneApertureEditWindow* m_window = nullptr;
    std::unique_ptr<ZKvanePresetModel> m_presetModel;
    std::unique_ptr<ZKvanePresetDataSource> m_presetDataSource;
    ZarvelPreferences m_preferences{kPlugInIdentifier};
    bool m_sessionEnded = false;
};
