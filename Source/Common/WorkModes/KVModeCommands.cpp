#include "KVModeCommands.h"

#include <cstdint>
#include <string>

#include "KVDialogMessages.h"
#include "KVLocalizedStrings.h"
#include "KVModeDialogHost.h"
#include "Kalvane_ModeDialog.h"
#include "ZarvelUtils.h"

namespace {

// The toolbox's answers are 16-bit values.
long Widened(int result) { return static_cast<int16_t>(result); }

const char* HelpFileKey(int message)
{
    switch (message) {
    case kMsgGettingStarted:
        return "(STR_GETTING_STARTED_FILENAME)";
    case kMsgAdvancedTechniques:
        return "(STR_ADVANCED_TECHNIQUES_FILENAME)";
    default:
        return "(STR_HELP_FILENAME)";
    }
}

} // namespace

bool KVRunModeCommand(int message, Kalvane_ModeDialog& window, const KVModeDialogHost& host, long& answer)
{
    answer = 0;
    switch (message) {
    case kMsgAbout:
        answer = Widened(window.doAbout());
        return true;
    case kMsgCheckForUpdates:
        answer = Widened(window.doCheckUpdate(true));
        return true;
    case kMsgPreferences:
        window.runPreferences();
        return true;
    case kMsgShowWelcome:
        if (host.showWelcome)
            host.showWelcome();
        return true;
    case kMsgGettingStarted:
    case kMsgAdvancedTechniques:
    case kMsgHelp:
        if (host.launchFile)
            static_cast<void>(host.launchFile(HelpFileKey(message)));
        return true;
    case kMsgAllTutorials:
        KVOpenWebPage("(STR_URL_TUTORIAL)");
        return true;
    case kMsgLogoButton:
        KVOpenWebPage("(STR_URL_LOGO)");
        return true;
    case kMsgFindMoreOnline:
        KVOpenWebPage("(STR_URL_FIND_MORE)");
        return true;
    default:
        return false;
    }
}

void KVOpenWebPage(const char* key)
{
    const std::string url = KVLocalizedValue(key);
    if (!url.empty())
        static_cast<void>(ZarvelUtils::launchURL(url.c_str()));
}
