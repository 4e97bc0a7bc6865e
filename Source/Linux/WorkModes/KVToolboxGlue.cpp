/*
 * Forwards update, about and welcome-page requests to the toolbox, passing flags as 1 or 0;
 * DoCheckUpdate and DoAbout return 0 whatever happens there.
 */
#include "KVToolboxGlue.h"

#include "KVErrorDialog.h"
#include "KVIdentifiers.h"
#include "ZarvelToolbox.h"

int DoCheckUpdate(bool userInitiated)
{
    zarvelCheckUpdate(KVIdentifiers::kFilterBundle, KVErrorDialog::kStringsTable, userInitiated ? 1 : 0);
    return 0;
}

int DoAbout()
{
    zarvelAboutProduct(KVIdentifiers::kFilterBundle, KVErrorDialog::kStringsTable);
    return 0;
}

void KVShowToolboxWelcomePage(const std::string& title, bool showAtStartup, const std::string& url)
{
    doNonPrefWelcomeDialog(title.c_str(), showAtStartup ? 1 : 0, url.c_str());
}
