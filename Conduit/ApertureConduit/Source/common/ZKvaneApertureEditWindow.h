#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZKvaneApertureEdit;
class ZKvanePresetDataSource;
struct ZKvanePresetEntry;

// The presets window as the edit controller reaches it. The window sends
// its buttons, list clicks and search text to the controller's actions.
class ZKvaneApertureEditWindow {
public:
    virtual ~ZKvaneApertureEditWindow() = default;

    // The list shows the data source (not owned), row 0 selected; the
    // window's actions go to the controller (not owned).
    virtual void Attach(ZKvaneApertureEdit& controller, ZKvanePresetDataSource& presets) = 0;
    // The list reads the tree afresh; row 0 expanded when asked.
    virtual void ReloadPresets(bool expandFirstRow) = 0;
    // The selected preset or category; null for none.
    virtual ZKvanePresetEntry* SelectedItem() const = 0;

    virtual void SetApplyPresetEnabled(bool enabled) = 0;
    virtual void SetDescription(const std::string& text) = 0;
    // Shows the image the bytes make and hides the no-preview text; false,
    // with nothing shown, when they make no image.
    virtual bool ShowPreviewImage(const std::vector<uint8_t>& bytes) = 0;
    // No image; the no-preview text shown or hidden.
    virtual void HidePreviewImage(bool showNoPreviewText) = 0;

    // A warning on the window with "Continue" (default) and "Cancel";
    // true for Continue.
    virtual bool Confirm(const std::string& text) = 0;
    // The user guide could not be opened.
    virtual void Warn(const std::string& text) = 0;
    // A help page (a file address) in the product's help window, modal.
    virtual void ShowHelpPage(const std::string& title, const std::string& url) = 0;

    // The window's frame as a string ("x y width height"), and taking such
    // a frame: one that is no frame or would put the window on no screen
    // leaves the window where it is (false).
    virtual std::string SavedFrame() const = 0;
    virtual bool TakeFrame(const std::string& frame) = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Runs until Close; 0, or a failure when the window cannot be shown.
    virtual int Run() = 0;
    virtual void Close() = 0;

protected:
    ZKvaneApertureEditWindow() = default;
    ZKvaneApertureEditWindow(const ZKvaneApertureEditWindow&) = default;
    ZKvaneApertureEditWindow& operator=(const ZKvaneApertureEditWindow&) = default;
};
