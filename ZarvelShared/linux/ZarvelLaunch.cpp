// Opening URLs and files with the user's default application.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "ZarvelUtils.h"

extern char** environ;

namespace {

// The argument goes to xdg-open as one word; no shell ever sees it.
bool RunOpener(const std::string& target)
{
    char program[] = "xdg-open";
    std::string argument = target;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HasScheme(const std::string& url, const char* scheme)
{
    const std::string prefix = std::string(scheme) + ":";
    if (url.size() <= prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool ZarvelUtils::launchURL(const char* url)
{
    if (url == nullptr)
        return false;
    const std::string text = url;
    // Other schemes could start arbitrary handlers.
    if (HasScheme(text, "http") || HasScheme(text, "https") || HasScheme(text, "file"))
        return RunOpener(text);
    return false;
}

bool ZarvelUtils::launchFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // An absolute path never starts with '-', so the opener cannot take it
    // for an option.
    char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr)
        return false;
    return RunOpener(resolved);
}
