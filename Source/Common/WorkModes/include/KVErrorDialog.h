#pragma once

#include <string>

// The product's modal error alert: the text of the code from the strings
// table "KVLocalizable" (key "(STR_ERROR_<code>)"; the code alone when the
// table has none) under the host's name of the plug-in. It is shown by the
// installed dialog presenter, so a silent run, which installs none, logs
// the alert instead of showing a window.
class KVErrorDialog {
public:
    static constexpr const char* kStringsTable = "KVLocalizable";
    static constexpr int kAlertOutOfMemory = 16108;
    static constexpr int kAlertOtherError = 16109;

    // What the alert returns (1).
    static int DoAlert(long code, const std::string& title = {});
    // A system error: nothing for 0 or -128 (user cancelled; answers 0),
    // 16108 for -108 (out of memory) and -3, 16109 for any other.
    static int DoAlertForZarvelErr(int error, const std::string& title = {});
};
