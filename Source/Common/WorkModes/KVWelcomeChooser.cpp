/*
 * Runs a welcome window modally and records which start the user picked. Init takes ownership of
 * the window and becomes its event handler, Run shows it once and destroys it, and HandleMessage
 * stores the choice in between. Another Run needs another Init, or it answers kCancelled.
 */
#include "KVWelcomeChooser.h"

#include "KVLocalizedStrings.h"
#include "KVModalDialogMessages.h"
#include "KVPreferences.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelUtils.h"

KVWelcomeChooser::KVWelcomeChooser(std::function<void()> showGettingStarted)
    : m_showGettingStarted(std::move(showGettingStarted))
{
}

KVWelcomeChooser::~KVWelcomeChooser()
{
    if (m_window)
        m_window->setEventHandler(nullptr);
}

int KVWelcomeChooser::Init(std::unique_ptr<KVWelcomeWindow> window)
{
    // Held false during set-up, so messages the window sends while its controls are filled in are
    // ignored.
    m_bReady = false;
    if (!window) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    m_window = std::move(window);
    m_window->setEventHandler(this);
    m_window->setupHelpModeOnly(m_helpModeOnly);
    m_window->setStartButtonsEnabled(!m_helpModeOnly);
    const KVPreferences preferences;
    int startInWizard = KVPreferences::kStartInWizardModeDefault;
    // A failed read puts the default back, whatever it left in the variable.
    if (preferences.getInt(KVPreferences::kStartInWizardMode, startInWizard) != 0)
        startInWizard = KVPreferences::kStartInWizardModeDefault;
    m_window->setAlwaysPro(startInWizard == 0);
    m_bReady = true;
    return 0;
}

int KVWelcomeChooser::Run()
{
    if (!m_window)
        return kCancelled;
    const int result = m_window->doModal() == kChosen ? kChosen : kCancelled;
    // Detached before the window is destroyed, so its teardown cannot call back into this object.
    m_window->setEventHandler(nullptr);
    m_window.reset();
    m_bReady = false;
    return result;
}

long KVWelcomeChooser::HandleMessage(int message, long parameter, double)
{
    if (!m_bReady)
        return 0;
    // The three starts answer 1 and store m_choice; everything else answers 0 and leaves the
    // choice alone.
    switch (message) {
    case kMsgWelcomeWithPeople:
        m_choice = kWithPeople;
        return 1;
    case kMsgWelcomeWithoutPeople:
        m_choice = kWithoutPeople;
        return 1;
    case kMsgWelcomePro:
        m_choice = kPro;
        return 1;
    case kMsgWelcomeGettingStarted:
        if (m_showGettingStarted)
            m_showGettingStarted();
        return 0;
    // The stored preference is the inverse of the box: a nonzero parameter stores 0, which Init
    // reads back as setAlwaysPro(true).
    case kMsgWelcomeAlwaysPro: {
        KVPreferences preferences;
        (void)preferences.putInt(KVPreferences::kStartInWizardMode, parameter != 0 ? 0 : 1);
        (void)preferences.synchronize();
        return 0;
    }
    case kMsgAllTutorials:
        if (const std::string url = KVLocalizedValue("(STR_URL_TUTORIAL)"); !url.empty())
            (void)ZarvelUtils::launchURL(url.c_str());
        return 0;
    default:
        return 0;
    }
}
