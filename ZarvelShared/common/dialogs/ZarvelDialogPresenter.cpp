/*
 * Keeps the process's dialog presenter in one slot; Current() reads that slot on each call and
 * falls back to a function-local silent presenter while it holds null.
 */
#include "ZarvelDialogPresenter.h"

#include "ZarvelScriptedDialogPresenter.h"

namespace {

ZarvelInstallSlot<ZarvelDialogPresenter*> sPresenter;

} // namespace

ZarvelDialogPresenter& ZarvelDialogPresenter::Current()
{
    static ZarvelScriptedDialogPresenter silent;
    ZarvelDialogPresenter* installed = sPresenter.Current();
    return installed != nullptr ? *installed : silent;
}

ZarvelDialogPresenter* ZarvelDialogPresenter::Install(ZarvelDialogPresenter* presenter)
{
    return sPresenter.Install(presenter);
}
