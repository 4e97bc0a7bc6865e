/*
 * Shows an error alert for a code, after sorting status codes into none, out of memory and other.
 */
#include "KVErrorDialog.h"

#include "ZarvelErrorDialogController.h"

int KVErrorDialog::DoAlert(long code, const std::string& title)
{
    ZarvelErrorDialogController alert;
    alert.SetDialogTitle(title.c_str());
    alert.SetErrorMsg(code, kStringsTable);
    alert.SetErrorCode(code);
    return alert.DoModal();
}

int KVErrorDialog::DoAlertForZarvelErr(int error, const std::string& title)
{
    switch (error) {
    case 0:
    // A cancel by the user is no error, so no alert appears.
    case -128:
        return 0;
    case -108:
    case -3:
        return DoAlert(kAlertOutOfMemory, title);
    default:
        return DoAlert(kAlertOtherError, title);
    }
}
