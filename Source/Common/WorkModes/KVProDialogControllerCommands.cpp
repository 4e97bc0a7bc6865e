// The window's commands that open something outside the controller: the
// about box, the update check, preferences, the presets folder, help files,
// web pages and the welcome page.
#include <cstdint>

#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVProMessages.h"
#include "KVProStrings.h"
#include "ZarvelUtils.h"

namespace {

// The toolbox's answers are 16-bit values.
long Widened(int result) { return static_cast<int16_t>(result); }

} // namespace

long KVProDialogController::HandleCommand(int message)
{
    switch (message) {
    case kMsgAbout:
        return Widened(m_window->doAbout());
    case kMsgCheckForUpdates:
        return Widened(m_window->doCheckUpdate(true));
    case kMsgPreferences:
        m_window->runPreferences();
        break;
    case kMsgShowPresetsFolder:
        m_model->PresetLibrary().ShowPresetsFolder();
        break;
    case kMsgShowWelcome:
        if (m_host.showWelcome)
            m_host.showWelcome();
        break;
    case kMsgGettingStarted:
    case kMsgAdvancedTechniques:
    case kMsgHelp:
        if (m_host.launchFile) {
            const char* key = message == kMsgGettingStarted     ? "(STR_GETTING_STARTED_FILENAME)"
                              : message == kMsgAdvancedTechniques ? "(STR_ADVANCED_TECHNIQUES_FILENAME)"
                                                                  : "(STR_HELP_FILENAME)";
            static_cast<void>(m_host.launchFile(key));
        }
        break;
    case kMsgFindPresetOnline:
        OpenWebPage("(STR_URL_ONLINE_PRESET)");
        break;
    case kMsgAllTutorials:
        OpenWebPage("(STR_URL_TUTORIAL)");
        break;
    case kMsgLogoButton:
        OpenWebPage("(STR_URL_LOGO)");
        break;
    case kMsgFindMoreOnline:
        OpenWebPage("(STR_URL_FIND_MORE)");
        break;
    default:
        break;
    }
    return 0;
}

void KVProDialogController::OpenWebPage(const char* key)
{
    const std::string url = KVProLocalizedValue(key);
    if (!url.empty())
        static_cast<void>(ZarvelUtils::launchURL(url.c_str()));
}
