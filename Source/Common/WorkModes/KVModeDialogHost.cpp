/*
 * Deals with the outcome of previews and of the final render. A failure becomes an alert, or a log
 * entry when there is no alert function or the host is silent. Apply reports the status it gets,
 * while WriteRendered only returns one, so reporting stays with its caller.
 */
#include "KVModeDialogHost.h"

#include "KVErrorDialog.h"
#include "Kalvane_ModeDialog.h"
#include "ZarvelCacheRef.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelStatusText.h"

namespace {

constexpr int kSystemOutOfMemory = -108;
constexpr int kSystemFileFull = -3;
constexpr int kUserCancelled = -128;

} // namespace

void KVModeDialogHost::Report(int code) const
{
    if (!alert || Silent()) {
        ZarvelErrors::LogEntry("KVModeDialogHost> alert: %s\n", ZarvelStatusText(code).c_str());
        return;
    }
    alert(code);
}

void KVModeDialogHost::ReportPreviewFailure(int status) const
{
    // Comes before the cancel check, so that progress disappears on a cancel too.
    if (hideProgress)
        hideProgress();
    if (status == kUserCancelled)
        return;
    Report(status == kSystemOutOfMemory || status == kSystemFileFull ? KVErrorDialog::kAlertOutOfMemory
                                                                     : KVErrorDialog::kAlertOtherError);
}

int KVModeDialogHost::Apply(Kalvane_ModeDialog& window, const std::function<int()>& renderAndWrite) const
{
    window.hideWindow();
    const int status = renderAndWrite();
    if (status != 0)
        Report(status == kSystemOutOfMemory ? KVErrorDialog::kAlertOutOfMemory : status);
    return status;
}

int KVModeDialogHost::WriteRendered(ZarvelPSImageCache* rendered, int renderStatus) const
{
    // Adopted before the status is checked, so that each return below leaves the image to the ref.
    const ZarvelCacheRef result = ZarvelCacheRef::Adopt(rendered);
    if (renderStatus != 0)
        return renderStatus;
    if (!result || !writeImage)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    if (const int status = writeImage(*result); status != 0)
        return ZARVEL_LOGGED(status);
    return 0;
}
