#pragma once

// The bridge's verbs and the number of arguments each takes (the count
// includes the program itself).
struct KvaneVerb {
    const char* name;
    int count;
};

inline constexpr KvaneVerb kKvaneVerbs[] = {
    {"GET_SETTINGS", 4},
    {"PROCESS_IMAGE", 7},
    {"GET_PRESET_LIST", 4},
    {"TOUCH_IMAGE", 4},
};

// Checks the command line and stores it in KvaneArgList: 0, or 1005 with
// the reason logged (fewer than 3 arguments, an unknown verb, or a count
// that does not fit the verb). Verbs compare exactly, case included.
[[nodiscard]] int ParseKvaneCommandLine(int argc, const char* const* argv);
