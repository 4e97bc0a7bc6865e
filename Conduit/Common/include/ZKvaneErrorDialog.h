#pragma once

// The bridges' error alert, titled "Kalvane 3", shown through the error
// dialog of the foundation (the installed dialog presenter). Both answer
// the dialog's result.
class ZKvaneErrorDialog {
public:
    static constexpr const char* kTitle = "Kalvane 3";
    // The bridges' texts for error codes ("(STR_ERROR_<code>)") lie in
    // their bundle's default strings table.
    static constexpr const char* kStringsTable = "Localizable";

    // The text as the alert's description, shown as it stands.
    static int DoAlert(const char* text);
    // The code, described by the strings table's text for it; only the code
    // when the table has none.
    static int DoAlert(long code);
};
