/*
 * Runs a command by its message number: some call the window, some call a function of the host,
 * and some open a web page. KVRunModeCommand tries its own cases first and then HelpFileKey, which
 * maps help messages to strings keys. A message that neither knows gives false, so the caller can
 * try it elsewhere. The host's functions may be unset; such a command still counts as handled,
 * though nothing opens.
 */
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

// The strings key naming each help item's document; null for a message
// that is no help item.
const char* HelpFileKey(int message)
{
    switch (message) {
    case kMsgGettingStarted:
        return "(STR_GETTING_STARTED_FILENAME)";
    case kMsgAdvancedTechniques:
        return "(STR_ADVANCED_TECHNIQUES_FILENAME)";
    case kMsgHelp:
        return "(STR_HELP_FILENAME)";
    case kMsgHelpLaunch:
        return "(STR_HELP_LAUNCH_FILENAME)";
    case kMsgHelpUsingWizard:
        return "(STR_HELP_USING_WIZARD_FILENAME)";
    case kMsgHelpToneControl:
        return "(STR_HELP_TONE_CONTROL_FILENAME)";
    case kMsgHelpColorControl:
        return "(STR_HELP_COLOR_CONTROL_FILENAME)";
    case kMsgHelpEpiblendControl:
        return "(STR_HELP_EPIBLEND_CONTROL_FILENAME)";
    case kMsgHelpDetailControl:
        return "(STR_HELP_DETAIL_CONTROL_FILENAME)";
    case kMsgHelpBatchProcessing:
        return "(STR_HELP_BATCH_FILENAME)";
    case kMsgHelpPresets:
        return "(STR_HELP_PRESETS_FILENAME)";
    case kMsgHelpSmartFilter:
        return "(STR_HELP_SMART_FILTER_FILENAME)";
    case kMsgHelpLightroom:
        return "(STR_HELP_LIGHTROOM_FILENAME)";
    case kMsgHelpAperture:
        return "(STR_HELP_APERTURE_FILENAME)";
    default:
        // Null is also what makes KVRunModeCommand return false.
        return nullptr;
    }
}

} // namespace

bool KVRunModeCommand(int message, Kalvane_ModeDialog& window, const KVModeDialogHost& host, long& answer)
{
    // Set before the switch, so commands without a result do not leave the caller's old value in
    // place.
    answer = 0;
    switch (message) {
    case kMsgAbout:
        // The narrowing restores the sign of a 16-bit result: 65535 becomes -1.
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
        if (const char* key = HelpFileKey(message)) {
            if (host.launchFile)
                static_cast<void>(host.launchFile(key));
            return true;
        }
        return false;
    }
}

void KVOpenWebPage(const char* key)
{
    // KVLocalized would not do here: for a missing entry it returns the key itself, which would
    // then be launched as an address.
    const std::string url = KVLocalizedValue(key);
    if (!url.empty())
        static_cast<void>(ZarvelUtils::launchURL(url.c_str()));
}
