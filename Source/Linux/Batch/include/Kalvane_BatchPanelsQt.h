#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KVBatchPanels.h"

class QDialog;
class QWidget;

// The batch run's panels in Qt: "KVBatchProgressMac" shown while the run
// works (its Cancel handled whenever the run pumps), and the modal
// "KVBatchNamingConflictMac", "KVBatchSummaryMac" and
// "KVBatchSettingsErrorMac". All on the main thread. A panel whose
// interface file does not load is logged and answered as closed.
class Kalvane_BatchPanelsQt final : public KVBatchPanels {
public:
    Kalvane_BatchPanelsQt();
    ~Kalvane_BatchPanelsQt() override;

    void ShowProgress(int maximum, std::function<void()> onCancel) override;
    void SetProgress(int value, const std::optional<std::string>& status) override;
    void SetFileLine(const std::optional<std::string>& line) override;
    void Pump() override;
    void CloseProgress() override;
    int RunNamingConflict(const std::optional<std::string>& text) override;
    int RunSummary(const std::optional<std::string>& text) override;
    void RunSettingsError(const std::optional<std::string>& text) override;

    // The progress panel while it is shown (tests).
    QDialog* ProgressPanel() const { return m_progress.get(); }

private:
    static constexpr int kExposeWaitMs = 1000;
    // Shows the progress panel painted before the run goes on.
    void ShowPainted();

    std::unique_ptr<QDialog> m_progress;
    std::function<void()> m_onCancel;
};
