#include "WindowScript.h"

#include <cstdlib>
#include <utility>
#include <vector>

#if __has_include("KvWindowDriverPath.h")
#include "KvWindowDriverPath.h"
#else
#define KV_WINDOW_DRIVER "" // built without widgets: no windows to drive
#endif

namespace {

// The driver comes before the sanitizer's runtime in a preloaded program;
// the runtime is told that this is meant.
std::string SanitizerOptions()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string(options != nullptr ? options : "") + ":verify_asan_link_order=0";
}

// The text in single quotes for a POSIX shell.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::pair<std::string, std::string>> DriverVariables(const std::string& script)
{
    return {{kWindowScriptVariable, script}, {"LD_PRELOAD", KV_WINDOW_DRIVER}, {"ASAN_OPTIONS", SanitizerOptions()}};
}

} // namespace

std::string WindowScriptCommand(const std::string& script)
{
    std::string command = "env ";
    for (const auto& [name, value] : DriverVariables(script))
        command += name + "=" + Quoted(value) + " ";
    return command;
}

ScopedWindowScript::ScopedWindowScript(const std::string& script)
{
    for (const auto& [name, value] : DriverVariables(script))
        m_variables.Set(name, value);
}
