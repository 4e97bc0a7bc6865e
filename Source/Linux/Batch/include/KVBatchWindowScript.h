#pragma once

class QDialog;

// A test hook of the batch command's end-to-end test: when the environment
// variable KALVANE_TEST_WINDOW_SCRIPT is set, the batch dialog and each
// modal panel of the run act out the steps whose outlets they hold once
// they show, as a user would. Steps are separated by ';':
// "outlet=value" selects a pop-up's item, sets a check box (0 or 1) or
// types into a field; "outlet" clicks a button (e.g. "cancelButton").
// Without the variable nothing happens.
class KVBatchWindowScript {
public:
    static constexpr const char* kVariable = "KALVANE_TEST_WINDOW_SCRIPT";
    static void ArmFromEnvironment(QDialog& window);
};
