// The toolbox's exported entry points.

#include "ZarvelToolbox.h"

#include "ZTBWelcomeDialogController.h"
#include "ZVTBundleStrings.h"
#include "ZVTProductUpdateCheck.h"
#include "ZarvelAboutDialogController.h"
#include "ZarvelQtApplication.h"

namespace {

// Constructing a std::string from a null pointer is undefined, so null from a C caller becomes an
// empty string before it goes further.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

extern "C" {

// Any nonzero userInitiated counts as a user's request. The outcome of the check is dropped, and
// without a Qt application nothing is checked.
void zarvelCheckUpdate(const char* callerBundleIdentifier, const char* callerStringsTable,
                       unsigned char userInitiated)
{
    if (!ZarvelQtApplication::Ensure())
        return;
    static_cast<void>(ZVTCheckProductUpdate(ZarvelBundle::WithIdentifier(Text(callerBundleIdentifier)),
                                            Text(callerStringsTable), ZVTToolboxBundle(), userInitiated != 0));
}

void zarvelAboutProduct(const char* callerBundleIdentifier, const char* callerStringsTable)
{
    DoSplashScreen(Text(callerBundleIdentifier), Text(callerStringsTable));
}

// The startup button is hidden before the dialog is shown, and the dialog's answer is discarded
// because this entry point returns nothing.
void doNonPrefWelcomeDialog(const char* title, unsigned char showAtStartup, const char* url)
{
    if (!ZarvelQtApplication::Ensure())
        return;
    ZTBWelcomeDialogController controller(Text(title), showAtStartup, Text(url));
    controller.HideStartupButton(true);
    static_cast<void>(controller.showWelcomeDialog());
}

// Returns 1 when Qt cannot be started; otherwise the answer comes from the controller's run.
int doWelcomeDialog(const char* title, unsigned char showAtStartup, const char* url)
{
    if (!ZarvelQtApplication::Ensure())
        return 1;
    return ZTBWelcomeDialogController(Text(title), showAtStartup, Text(url)).RunForShowAtStartup();
}
}
