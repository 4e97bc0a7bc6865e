#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Kalvane_BatchDialogWindow.h"

class KVBatchDescriptionLine;
class QDialog;
class QWidget;

// The batch dialog's Qt window: "Kalvane_BatchDialogMac" with its panes
// ("Kalvane_BatchResizeViewMac" twice, "Kalvane_BatchJpegOptionsViewMac"
// twice, "Kalvane_BatchTiffOptionsViewMac" and one
// "Kalvane_BatchNamingViewMac" per naming row) loaded into the window's
// pane placeholders. Every control reports its user actions to the
// controller by pane and outlet name; what the controller shows does not
// come back as an action. Labels are disabled by their colour only. The
// controls' tips show in the description line, not as pop-ups.
class Kalvane_BatchDialogQt final : public Kalvane_BatchDialogWindow {
public:
    // Null when an interface file cannot be loaded (logged).
    static std::unique_ptr<Kalvane_BatchDialogQt> Make();
    ~Kalvane_BatchDialogQt() override;

    void SetActions(KVBatchDialogActions* actions) override { m_actions = actions; }
    void SetNamingRowCount(int count) override;
    void SetEnabled(const KVBatchControl& control, bool enabled) override;
    void SetVisible(const KVBatchControl& control, bool visible) override;
    void SetChecked(const KVBatchControl& control, bool on) override;
    void SetText(const KVBatchControl& control, const std::string& text) override;
    void SetItems(const KVBatchControl& control, const std::vector<std::string>& items) override;
    void SelectItem(const KVBatchControl& control, int index) override;
    void SetItemHeading(const KVBatchControl& control, int index) override;
    void SetValue(const KVBatchControl& control, int value) override;
    std::optional<std::string> ChooseFolder(const std::string& start) override;
    std::optional<std::string> ChooseWatermarkFile(const std::string& start) override;
    std::optional<std::string> ChooseSettingsFile(bool forSaving, const std::string& folder) override;
    void ShowHelpPage(const std::string& title, const std::string& url) override;
    void RunModal() override;
    void EndModal() override;

    // The window (tests), and a control by its address, or null.
    QDialog* Window() const { return m_window.get(); }
    QWidget* Find(const KVBatchControl& control) const;

private:
    Kalvane_BatchDialogQt() = default;
    bool LoadPanes();
    QWidget* PaneWidget(KVBatchPane pane, int row) const;
    // Reports the user actions of every control of the pane's widget.
    void Connect(QWidget& paneWidget, KVBatchPane pane, int row);

    std::unique_ptr<QDialog> m_window;
    QWidget* m_panes[int(KVBatchPane::kNaming)] = {};
    std::vector<QWidget*> m_namingRows;
    KVBatchDialogActions* m_actions = nullptr;
    KVBatchDescriptionLine* m_description = nullptr;  // owned by the window
};
