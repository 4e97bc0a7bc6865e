/*
 * Runs a batch with its windows: the settings dialog opens on the last-used settings, its edits
 * are saved, and the batch is applied only if the dialog ended with apply. The windows come from
 * makers installed beforehand through KVBatchWindows, and without them DoBatch stops with an error
 * before any settings are read.
 */
#include "KVBatchDialogCommand.h"

#include <memory>

#include "BatchProcess.h"
#include "BatchSettings.h"
#include "KVAutomationEntries.h"
#include "KVBatchWindows.h"
#include "Kalvane_BatchDialog.h"
#include "Kalvane_BatchProgressDialog.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelInstallSlot.h"

namespace {

constexpr const char* kBatchDialogSampleName = "MyFile.jpg";

ZarvelInstallSlot<KVBatchWindows> sBatchWindows;

} // namespace

void KVBatchWindows::Install(KVBatchWindows windows) { sBatchWindows.Install(std::move(windows)); }

KVBatchWindows KVBatchWindows::Installed() { return sBatchWindows.Current(); }

KVBatchDialogCommand& KVBatchDialogCommand::Shared()
{
    static KVBatchDialogCommand command;
    return command;
}

int32_t KVBatchDialogCommand::DoBatch(ProStateData* state)
{
    const KVBatchWindows windows = KVBatchWindows::Installed();
    std::unique_ptr<Kalvane_BatchDialogWindow> window = windows.makeDialog ? windows.makeDialog() : nullptr;
    // Both makers are checked up front, because the panels are needed later for errors and
    // progress.
    if (!window || !windows.makePanels) {
        ZarvelErrors::LogEntry("DoBatch> the batch windows are not installed\n");
        return ZARVEL_LOGGED(kZarvelMissingObject);
    }
    BatchSettings settings(kBatchDialogSampleName);
    // A missing or unreadable last-used file keeps the defaults.
    static_cast<void>(settings.LoadLastUsed());
    const uint32_t hostVersion = gBatchHostVersion;

    Kalvane_BatchDialog::Sources sources = Kalvane_BatchDialog::InstalledSources();
    // The lambda refers to the local windows, so it must not be called after this function
    // returns.
    sources.showSettingsError = [&windows, hostVersion](int code) {
        const std::unique_ptr<KVBatchPanels> panels = windows.makePanels();
        Kalvane_BatchProgressDialog::DoSettingsErrorDialog(panels.get(), hostVersion, code);
    };
    int32_t result = Kalvane_BatchDialog::kResultNone;
    {
        // The dialog refers to the window, so the inner scope destroys it before the window is
        // reset.
        Kalvane_BatchDialog dialog(settings, state != nullptr, *window, std::move(sources));
        result = dialog.DoModal();
    }
    window.reset();
    // Kept whatever the end, so that a cancelled dialog keeps its edits.
    if (!settings.SaveLastUsed())
        ZarvelErrors::LogEntry("DoBatch> the last-used batch settings could not be kept\n");
    // Any other end of the dialog, a cancel included, goes to the caller as it is.
    if (result != Kalvane_BatchDialog::kResultApply)
        return result;

    Kalvane_BatchProgressDialog progress(windows.makePanels(), hostVersion);
    BatchProcess run(settings, progress, state);
    return run.Apply();
}
