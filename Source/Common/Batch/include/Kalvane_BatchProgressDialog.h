#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "BatchProgress.h"
#include "KVBatchPanels.h"
#include "KVBatchTexts.h"

// The batch run's progress through its panels. Every panel call is made
// on the calling (main) thread: the progress panel handles the user's
// clicks when the run reports (SetProgress, SetSubProgress), so Cancel is
// seen at the next SetProgress, after the file in hand. Hosts older than
// kPanelsHostVersion get no panel: progress goes unseen, a naming
// conflict answers Abort and the summary is not shown.
class Kalvane_BatchProgressDialog final : public BatchProgress {
public:
    static constexpr uint32_t kPanelsHostVersion = 0x0C00;
    static constexpr int kCancelState = 7;
    static constexpr int kStepsPerFile = 100;

    // panels may be null (no windows): as an old host.
    Kalvane_BatchProgressDialog(std::unique_ptr<KVBatchPanels> panels, uint32_t hostVersion,
                                KVBatchTexts texts = KVBatchTexts());
    ~Kalvane_BatchProgressDialog() override;

    int ButtonState() override { return m_buttonState; }
    void SetButtonState(int state) override { m_buttonState = state; }
    void StartProgressSession() override;
    void EndProgressSession() override;
    bool SetSubProgress(int percent) override;
    bool SetProgress(int current) override;
    void SetDocumentName(const char* name) override;
    int DoNamingConflictDialog(const char* path) override;
    void DoSummaryDialog(const BatchLog& log) override;

    // The settings-error panel for a validation code of the batch dialog.
    static void DoSettingsErrorDialog(KVBatchPanels* panels, uint32_t hostVersion, int code,
                                      const KVBatchTexts& texts = KVBatchTexts());

private:
    bool HasPanels() const { return m_panels != nullptr && m_hostVersion >= kPanelsHostVersion; }

    std::unique_ptr<KVBatchPanels> m_panels;
    uint32_t m_hostVersion;
    KVBatchTexts m_texts;
    int m_buttonState = -1;
    bool m_sessionOpen = false;
};
