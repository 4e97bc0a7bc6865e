#include "Kalvane_BatchProgressDialog.h"

#include <algorithm>
#include <climits>

#include "BatchLog.h"

Kalvane_BatchProgressDialog::Kalvane_BatchProgressDialog(std::unique_ptr<KVBatchPanels> panels, uint32_t hostVersion)
    : m_panels(std::move(panels)), m_hostVersion(hostVersion)
{
}

Kalvane_BatchProgressDialog::~Kalvane_BatchProgressDialog() { EndProgressSession(); }

std::string Kalvane_BatchProgressDialog::StatusText(int current, int total)
{
    return "Processing file " + std::to_string(current) + " of " + std::to_string(total);
}

std::string Kalvane_BatchProgressDialog::SummaryText(const BatchLog& log)
{
    if (log.status == BatchLog::kCancelled)
        return std::string(BatchLog::StatusText(log.status)) + ": " + std::to_string(log.GetCount()) + " of " +
               std::to_string(log.GetTotal()) + " files processed, " + std::to_string(log.GetSuccess()) +
               " successful.";
    return std::to_string(log.GetTotal()) + " files, " + std::to_string(log.GetCount()) + " processed, " +
           std::to_string(log.GetSuccess()) + " successful.";
}

std::string Kalvane_BatchProgressDialog::SettingsErrorText(int code)
{
    switch (code) {
    case 1: return "Choose the folder the images come from.";
    case 2: return "Choose the folder the results go to.";
    case 3: return "Every text or serial number element of the file name needs a text.";
    case 4: case 7: return "The width and height of the resize must be more than 0.";
    case 5: case 8: return "The resolution of the resize must be more than 0.";
    case 6: case 9: return "Choose the colour profile to convert to.";
    case 10: return "Choose the watermark file.";
    default: return "The batch settings are not valid.";
    }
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
    // What the user did up to now stops the run before the next file.
    m_panels->Pump();
    const bool goOn = m_buttonState != kCancelState;
    const int shown = std::clamp(current, 0, INT_MAX / kStepsPerFile);
    m_panels->SetProgress(shown * kStepsPerFile, StatusText(current + 1 > m_total ? m_total : current + 1, m_total));
    return goOn;
}

void Kalvane_BatchProgressDialog::SetDocumentName(const char* name)
{
    if (m_sessionOpen)
        m_panels->SetFileLine(name != nullptr ? name : "");
}

int Kalvane_BatchProgressDialog::DoNamingConflictDialog(const char* path)
{
    if (!HasPanels())
        return kAbort;
    m_buttonState = -1;
    m_buttonState = m_panels->RunNamingConflict(std::string("\"") + (path != nullptr ? path : "") +
                                                "\" exists already. Overwrite it or save under a new name?");
    if (m_buttonState < kAbort || m_buttonState > kOverwriteAll)
        m_buttonState = kAbort;
    return m_buttonState;
}

void Kalvane_BatchProgressDialog::DoSummaryDialog(const BatchLog& log)
{
    if (!HasPanels())
        return;
    m_buttonState = -1;
    m_buttonState = m_panels->RunSummary(SummaryText(log));
    if (m_buttonState == KVBatchPanels::kSummaryShowLog)
        log.ShowLog();
}

void Kalvane_BatchProgressDialog::DoSettingsErrorDialog(KVBatchPanels* panels, uint32_t hostVersion, int code)
{
    if (panels != nullptr && hostVersion >= kPanelsHostVersion)
        panels->RunSettingsError(SettingsErrorText(code));
}
