/*
 * Works out the user's folders from the environment, falling back to fixed names below the home
 * folder. The state, configuration and data folders share BaseFolder, while the desktop is looked
 * up in a file below ConfigHome. Nothing is cached, so a changed variable shows at the next call.
 */
#include "ZarvelXdg.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ZarvelFileUtils.h"

namespace ZarvelXdg {
namespace {

// A few lines of folder names.
constexpr size_t kLargestUserDirs = 64 * 1024;

std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string BaseFolder(const char* variable, const char* fallbackBelowHome)
{
    std::string path = AbsoluteFromEnvironment(variable);
    if (!path.empty())
        return path;
    return HomeFolder() + "/" + fallbackBelowHome;
}

// The DESKTOP entry of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop".
std::string DesktopFromUserDirs()
{
    // Read whole, so that a pipe in its place is refused, not waited on.
    std::istringstream in(ReadWholeFile(ConfigHome() + "/user-dirs.dirs", kLargestUserDirs).bytes);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        // An empty line fails the comparison first, so back() has a character to read.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"')
            continue;
        // With HOME=/home/u, "$HOME/Desktop" becomes /home/u/Desktop. If the line ends right after
        // the opening quote, the length wraps to npos and value comes out empty.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = HomeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return {};
}

} // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    struct passwd entry;
    struct passwd* result = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, leaving result null. pw_dir points
    // into buffer, so it is copied into the returned string.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    return "/";
}

std::string StateHome() { return BaseFolder("XDG_STATE_HOME", ".local/state"); }
std::string ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }
std::string DataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string DesktopFolder()
{
    std::string desktop = DesktopFromUserDirs();
    return desktop.empty() ? HomeFolder() + "/Desktop" : desktop;
}

} // namespace ZarvelXdg
