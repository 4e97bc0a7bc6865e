/*
 * Shows each outcome in a modal dialog and carries its check box state back to the update check.
 */
#include "ZVTQtUpdatePresenter.h"

#include "ZVTBrowser.h"
#include "ZarvelAutoUpdateDialogController.h"

int ZVTQtUpdatePresenter::showUpdate(const ZVTUpdateItem& item, bool& automaticChecks)
{
    ZarvelAutoUpdateDialogController dialog(item, automaticChecks);
    const int response = dialog.run();
    // Read whatever the response, so a changed box counts even when the update is skipped.
    automaticChecks = dialog.checkAtLaunchCheckBox();
    return response == 1 ? kDownload : kSkip;
}

void ZVTQtUpdatePresenter::showNoUpdate(const std::string& message, bool& automaticChecks)
{
    ZarvelNoUpdateAvailableDialogController dialog(automaticChecks, message);
    dialog.run();
    automaticChecks = dialog.checkAtLaunchCheckBox();
}

void ZVTQtUpdatePresenter::download(const ZVTUpdateItem& item)
{
    ZVTBrowser::Open(item.downloadLink);
}
