#pragma once

#include <string>

#include "ScopedTestHome.h"

// The end-to-end window tests play the user through the window driver
// (tests/windowdriver), which they preload into the program they run; the
// driver acts out the script of KALVANE_TEST_WINDOW_SCRIPT in the program's
// dialogs. Shipped programs carry no such hook.
constexpr const char* kWindowScriptVariable = "KALVANE_TEST_WINDOW_SCRIPT";

// The words to put right in front of a program in a shell command (they
// start with "env "), so that its windows act out the script.
std::string WindowScriptCommand(const std::string& script);

// For programs started without a shell: the variables that preload the
// driver and hold the script are set for the scope, so that the programs
// started meanwhile (and theirs) are driven; they are restored after.
class ScopedWindowScript {
public:
    explicit ScopedWindowScript(const std::string& script);

private:
    ScopedEnvironment m_variables;
};
