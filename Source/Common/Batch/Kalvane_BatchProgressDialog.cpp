#include "Kalvane_BatchProgressDialog.h"

#include <algorithm>
#include <climits>

#include "BatchLog.h"

Kalvane_BatchProgressDialog::Kalvane_BatchProgressDialog(std::unique_ptr<KVBatchPanels> panels, uint32_t hostVersion,
                                                         KVBatchTexts texts)
    : m_panels(std::move(panels)), m_hostVersion(hostVersion), m_texts(std::move(texts))
{
}

Kalvane_BatchProgressDialog::~Kalvane_BatchProgressDialog()
{
    EndProgressSession();
}

void Kalvane_BatchProgressDialog::StartProgressSession()
{
    if (!HasPanels())
        return;
    m_buttonState = -1;
    // A run of no files still shows a bar that is not busy.
    const int files = std::clamp(m_total, 0, INT_MAX / kStepsPerFile);
    m_panels->ShowProgress(std::max(files * kStepsPerFile, 1), [this] { m_buttonState = kCancelState; });
    m_sessionOpen = true;
}

void Kalvane_BatchProgressDialog::EndProgressSession()
{
    if (!m_sessionOpen)
        return;
    m_sessionOpen = false;
    m_panels->CloseProgress();
}

bool Kalvane_BatchProgressDialog::SetSubProgress(int)
{
    // Keeps the panel answering during a file; Cancel waits for the next file.
    if (m_sessionOpen)
        m_panels->Pump();
    return true;
}

bool Kalvane_BatchProgressDialog::SetProgress(int current)
{
    m_current = current;
    if (!m_sessionOpen)
        return true;
    // The panel shows the file about to start before the run works on it:
    // the texts first, then the pump paints them and takes in what the
    // user did up to now, which stops the run before this file.
    const int shown = std::clamp(current, 0, INT_MAX / kStepsPerFile);
    m_panels->SetProgress(shown * kStepsPerFile, m_texts.ProgressStatus(std::min(current + 1, m_total), m_total));
    m_panels->Pump();
    return m_buttonState != kCancelState;
}

void Kalvane_BatchProgressDialog::SetDocumentName(const char* name)
{
    if (m_sessionOpen)
        m_panels->SetFileLine(m_texts.ProgressFile(name != nullptr ? name : ""));
}

int Kalvane_BatchProgressDialog::DoNamingConflictDialog(const char* path)
{
    if (!HasPanels())
        return kAbort;
    m_buttonState = -1;
    m_buttonState = m_panels->RunNamingConflict(m_texts.NamingConflict(path != nullptr ? path : ""));
    if (m_buttonState < kAbort || m_buttonState > kOverwriteAll)
        m_buttonState = kAbort;
    return m_buttonState;
}

void Kalvane_BatchProgressDialog::DoSummaryDialog(const BatchLog& log)
{
    if (!HasPanels())
        return;
    m_buttonState = -1;
    m_buttonState = m_panels->RunSummary(m_texts.Summary(log));
    if (m_buttonState == KVBatchPanels::kSummaryShowLog)
        log.ShowLog();
}

void Kalvane_BatchProgressDialog::DoSettingsErrorDialog(KVBatchPanels* panels, uint32_t hostVersion, int code,
                                                        const KVBatchTexts& texts)
{
    if (panels != nullptr && hostVersion >= kPanelsHostVersion)
        panels->RunSettingsError(texts.SettingsError(code));
}
