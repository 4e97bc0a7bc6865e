#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "KVFilterServices.h"

// Scripted stand-ins for the work-mode windows: each controller or chooser
// made takes the next scripted run, and every step lands in one journal
// ("wizard.init", "pro.run", "welcome.run", "alert 16109", ...).
struct ScriptedRun {
    int initStatus = 0;
    int result = kDialogResultOK;  // Run's answer (chooser: 1 chosen, 2 cancelled)
    int autoPilotStatus = 0;
    KVWelcomeChoice choice = kWelcomeChoiceWithPeople;
};

struct FakeFilterServices {
    std::deque<ScriptedRun> wizardRuns, proRuns, welcomeRuns;
    std::vector<std::string> journal;
    std::vector<bool> wizardSkipEpiblend;      // the model's flag at each guided Run
    std::vector<bool> wizardHadSurrounding;    // whether its layers were handed in
    std::vector<bool> proHadSurrounding;
    bool progressVisible = false;

    // Installs these doubles; models compress by copying.
    void Install();
    static void Uninstall();
};
