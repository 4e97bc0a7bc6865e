#pragma once

#include <functional>
#include <memory>

#include "DialogBaseController.h"
#include "KVWelcomeWindow.h"

// The welcome chooser's controller: which mode a launch starts in (the
// guided mode with or without the skin-tone step, or full control), and
// the check box that makes full control the start mode from now on, stored
// at once under "Start in Wizard Mode".
class KVWelcomeChooser : public DialogBaseController {
public:
    enum Choice : int { kWithPeople = 0, kWithoutPeople = 1, kPro = 2 };
    enum Result : int { kChosen = 1, kCancelled = 2 };

    // Shows the toolbox's getting-started page over the chooser.
    explicit KVWelcomeChooser(std::function<void()> showGettingStarted = {});
    ~KVWelcomeChooser() override;

    // 1: the window is a help page only (start buttons disabled, OK shown).
    void SetHelpModeOnly(bool helpOnly) { m_helpModeOnly = helpOnly; }
    // 0, or 1002 when there is no window (logged).
    [[nodiscard]] int Init(std::unique_ptr<KVWelcomeWindow> window);
    // 1 a start was chosen (Choice holds it), 2 cancelled; the window is
    // released at the end.
    int Run();
    Choice Chosen() const { return m_choice; }

    long HandleMessage(int message, long parameter, double value) override;

private:
    std::function<void()> m_showGettingStarted;
    std::unique_ptr<KVWelcomeWindow> m_window;
    bool m_helpModeOnly = false;
    Choice m_choice = kWithPeople;
};
