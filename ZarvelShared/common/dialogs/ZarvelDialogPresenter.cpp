#include "ZarvelDialogPresenter.h"

#include "ZarvelScriptedDialogPresenter.h"

namespace {

ZarvelDialogPresenter* g_installed = nullptr;

} // namespace

ZarvelDialogPresenter& ZarvelDialogPresenter::Current()
{
    static ZarvelScriptedDialogPresenter silent;
    return g_installed != nullptr ? *g_installed : silent;
}

ZarvelDialogPresenter* ZarvelDialogPresenter::Install(ZarvelDialogPresenter* presenter)
{
    ZarvelDialogPresenter* previous = g_installed;
    g_installed = presenter;
    return previous;
}
