#pragma once

class QDialog;
class Kalvane_ProDialogQt;
class Kalvane_WizardDialogQt;

// A test hook of the edit command's end-to-end test: when the environment
// variable KALVANE_TEST_WINDOW_SCRIPT is set, a work-mode window acts out
// its steps once it runs modally, as a user would. Steps are separated by
// ';' and acted out on each window that has their outlet: "Outlet=value"
// sets a slider, a field or a check box and posts its action; "Outlet@x,y"
// clicks the outlet at x and y per cent of its width
// and height (a variation in the guided preview); "Outlet" clicks a button
// (e.g. "ApplyButton", "CancelButton"); "Name!close" closes the window of
// that object name as the window manager would. Without the variable nothing
// happens.
class KVProAutoPress {
public:
    static constexpr const char* kVariable = "KALVANE_TEST_WINDOW_SCRIPT";
    static void ArmFromEnvironment(Kalvane_ProDialogQt& window);
    static void ArmFromEnvironment(Kalvane_WizardDialogQt& window);
    // Any other window of the run (the welcome chooser): steps naming an
    // outlet it lacks are passed over.
    static void ArmFromEnvironment(QDialog& window);
};
