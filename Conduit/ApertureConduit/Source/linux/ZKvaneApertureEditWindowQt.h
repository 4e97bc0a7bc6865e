#pragma once

#include <QString>

#include <memory>
#include <string>

#include "ZKvaneApertureEditWindow.h"

class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;
class QTreeView;
class QWidget;
class ZKvaneDataSourceProtocolHandler;

// The presets window on Qt, from the interface file "ZKvaneApertureEdit"
// (made through the widget framework's loader, outlets by name).
class ZKvaneApertureEditWindowQt : public ZKvaneApertureEditWindow {
public:
    // The window of the interface file at the path; null (logged) when the
    // file cannot be loaded or lacks an outlet.
    static std::unique_ptr<ZKvaneApertureEditWindowQt> Make(const QString& interfaceFile);
    ~ZKvaneApertureEditWindowQt() override;

    void Attach(ZKvaneApertureEdit& controller, ZKvanePresetDataSource& presets) override;
    void ReloadPresets(bool expandFirstRow) override;
    ZKvanePresetEntry* SelectedItem() const override;
    void SetApplyPresetEnabled(bool enabled) override;
    void SetDescription(const std::string& text) override;
    bool ShowPreviewImage(const std::vector<uint8_t>& bytes) override;
    void HidePreviewImage(bool showNoPreviewText) override;
    bool Confirm(const std::string& text) override;
    void Warn(const std::string& text) override;
    void ShowHelpPage(const std::string& title, const std::string& url) override;
    std::string SavedFrame() const override;
    bool TakeFrame(const std::string& frame) override;
    void Show() override;
    void Hide() override;
    int Run() override;
    void Close() override;

    QDialog* Window() const { return m_window.get(); }
    // The outlet of that name; null when there is none.
    QWidget* Outlet(const std::string& name) const;
    // Selects the row of "Name" (a top-level preset or a category) or
    // "Category/Name"; false when there is none.
    bool SelectPreset(const std::string& path);

private:
    ZKvaneApertureEditWindowQt() = default;

    std::unique_ptr<QDialog> m_window;
    QAbstractButton* m_applyPresetButton = nullptr;
    QAbstractButton* m_openButton = nullptr;
    QAbstractButton* m_cancelButton = nullptr;
    QAbstractButton* m_helpButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QTreeView* m_presetList = nullptr;
    QLabel* m_descriptionField = nullptr;
    QLabel* m_presetImageView = nullptr;
    QLabel* m_noPreviewTextView = nullptr;
    ZKvaneDataSourceProtocolHandler* m_model = nullptr; // owned by the window
    ZKvaneApertureEdit* m_controller = nullptr;
};
