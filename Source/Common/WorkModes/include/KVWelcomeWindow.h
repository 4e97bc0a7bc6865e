#pragma once

class ZarvelMessageHandler;

// The window services of the welcome chooser. Its buttons post
// kMsgWelcomeWithPeople, kMsgWelcomeWithoutPeople, kMsgWelcomePro,
// kMsgWelcomeGettingStarted, the check box kMsgWelcomeAlwaysPro with its
// state, the tutorial pop-up kMsgWelcomeTutorialPopup with its index, and
// the find-tutorials button kMsgAllTutorials. An answer of 1 ends the
// modal run with 1 and closes the window; OK does the same, Cancel and a
// close by the window manager end it with 2.
class KVWelcomeWindow {
public:
    virtual ~KVWelcomeWindow() = default;
    // Not owned; null posts nothing.
    virtual void setEventHandler(ZarvelMessageHandler* handler) = 0;
    // The OK button is shown only when the window is a help page.
    virtual void setupHelpModeOnly(bool helpOnly) = 0;
    virtual void setStartButtonsEnabled(bool enabled) = 0;
    virtual void setAlwaysPro(bool ticked) = 0;
    // Places the window (its saved frame, or centred) the first time, runs
    // it modally and stores its frame afterwards.
    virtual int doModal() = 0;

protected:
    KVWelcomeWindow() = default;
};
