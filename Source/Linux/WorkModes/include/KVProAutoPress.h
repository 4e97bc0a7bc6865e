#pragma once

class Kalvane_ProDialogQt;

// A test hook of the edit command's end-to-end test: when the environment
// variable KALVANE_TEST_WINDOW_SCRIPT is set, the full-control window acts
// out its steps once it runs modally, as a user would. Steps are separated
// by ';': "Outlet=value" sets a slider, a field or a check box and posts
// its action; "Outlet" clicks a button (e.g. "ApplyButton",
// "CancelButton"). Without the variable nothing happens.
class KVProAutoPress {
public:
    static constexpr const char* kVariable = "KALVANE_TEST_WINDOW_SCRIPT";
    static void ArmFromEnvironment(Kalvane_ProDialogQt& window);
};
