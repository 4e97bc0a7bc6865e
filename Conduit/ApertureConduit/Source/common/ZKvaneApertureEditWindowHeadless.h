#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ZKvaneApertureEditWindow.h"

// The presets window without a display, for tests: it keeps what the
// controller showed, selects what it is told and answers confirmations as
// set. The test calls the controller's actions; Run returns at once.
class ZKvaneApertureEditWindowHeadless : public ZKvaneApertureEditWindow {
public:
    void Attach(ZKvaneApertureEdit& controller, ZKvanePresetDataSource& presets) override;
    void ReloadPresets(bool expandFirstRow) override { m_firstRowExpanded = expandFirstRow; }
    ZKvanePresetEntry* SelectedItem() const override { return m_selected; }
    void SetApplyPresetEnabled(bool enabled) override { m_applyPresetEnabled = enabled; }
    void SetDescription(const std::string& text) override { m_description = text; }
    bool ShowPreviewImage(const std::vector<uint8_t>& bytes) override;
    void HidePreviewImage(bool showNoPreviewText) override;
    bool Confirm(const std::string& text) override;
    void Warn(const std::string& text) override { m_warnings.push_back(text); }
    void ShowHelpPage(const std::string& title, const std::string& url) override
    {
        m_helpPages.push_back({title, url});
    }
    std::string SavedFrame() const override { return m_frame; }
    bool TakeFrame(const std::string& frame) override;
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }
    int Run() override { return 0; }
    void Close() override { m_closed = true; }

    // Selects the entry, as a click on its row does (null: nothing).
    void Select(ZKvanePresetEntry* item);

    bool m_continue = true; // the answer to every confirmation
    std::vector<std::string> m_confirmations;
    std::vector<std::string> m_warnings;
    std::vector<std::pair<std::string, std::string>> m_helpPages; // title, address
    std::string m_description;
    bool m_applyPresetEnabled = false;
    bool m_previewShown = false;
    bool m_noPreviewTextShown = false;
    bool m_firstRowExpanded = false;
    bool m_visible = true;
    bool m_closed = false;
    std::string m_frame = "100 100 420 560"; // a headless window lies on every screen

private:
    ZKvaneApertureEdit* m_controller = nullptr;
    ZKvanePresetEntry* m_selected = nullptr;
};
