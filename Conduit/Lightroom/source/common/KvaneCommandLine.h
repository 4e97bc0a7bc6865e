#pragma once

// The bridge's verbs, the number of arguments each takes (the count
// includes the program itself) and what they are.
struct KvaneVerb {
    const char* name;
    int count;
    const char* arguments;
};

inline constexpr KvaneVerb kKvaneVerbs[] = {
    {"GET_SETTINGS", 4, "ANSWER.xml"},
    {"PROCESS_IMAGE", 7, "true|false IMAGE PRESET SMART_OBJECT_IMAGE"},
    {"GET_PRESET_LIST", 4, "ANSWER.xml"},
    {"TOUCH_IMAGE", 4, "IMAGE"},
};

// Checks the command line and stores it in KvaneArgList: 0, or 1005 with
// the reason logged and told with what is expected (fewer than 3
// arguments, an unknown verb, or a count that does not fit the verb).
// Verbs compare exactly, case included.
[[nodiscard]] int ParseKvaneCommandLine(int argc, const char* const* argv);
