/*
 * Shows a modal alert from a ready text, null counting as empty, or from a code looked up in the
 * strings table, and returns the dialog's result.
 */
#include "ZKvaneErrorDialog.h"

#include "ZarvelErrorDialogController.h"

int ZKvaneErrorDialog::DoAlert(const char* text)
{
    ZarvelErrorDialogController alert;
    alert.SetDialogTitle(kTitle);
    alert.SetErrorDesc(text != nullptr ? text : "");
    return alert.DoModal();
}

int ZKvaneErrorDialog::DoAlert(long code)
{
    ZarvelErrorDialogController alert;
    alert.SetDialogTitle(kTitle);
    alert.SetErrorMsg(code, kStringsTable);
    alert.SetErrorCode(code);
    return alert.DoModal();
}
