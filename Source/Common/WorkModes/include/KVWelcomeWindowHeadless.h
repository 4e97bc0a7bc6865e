#pragma once

#include <functional>

#include "KVWelcomeWindow.h"

// The welcome chooser without a display, for tests: the modal run plays a
// script that posts what a user would; a message answered 1 ends the run
// with 1, as the window's buttons do. No script: cancelled.
class KVWelcomeWindowHeadless final : public KVWelcomeWindow {
public:
    using Script = std::function<int(KVWelcomeWindowHeadless&)>;

    explicit KVWelcomeWindowHeadless(Script script = {}) : m_script(std::move(script)) {}

    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    void setupHelpModeOnly(bool helpOnly) override { okShown = helpOnly; }
    void setStartButtonsEnabled(bool enabled) override { startButtonsEnabled = enabled; }
    void setAlwaysPro(bool ticked) override { alwaysPro = ticked; }
    int doModal() override { return m_script ? m_script(*this) : 2; }

    // Posts a message as the window does; 1 when the window would close
    // with result 1.
    long Post(int message, long parameter = 0);

    bool okShown = false, startButtonsEnabled = false, alwaysPro = false;

private:
    ZarvelMessageHandler* m_handler = nullptr;
    Script m_script;
};
