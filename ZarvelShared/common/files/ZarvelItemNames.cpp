/*
 * Turns an item's name into a path inside a given folder, refusing names that are empty, begin
 * with a dot or hold a slash or zero byte. MakeItemPath checks the name first, then joins it to
 * the folder and, for an item found there, compares real paths. Refusals are logged, and the
 * caller's path is written only on success.
 */
#include "ZarvelItemNames.h"

#include <climits>
#include <cstdlib>

#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The log line shows the name without its control characters.
std::string Printable(std::string_view name)
{
    std::string text;
    for (char c : name.substr(0, 200))
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return text;
}

} // namespace

bool IsValidItemName(std::string_view name)
{
    const bool valid = !name.empty() && name[0] != '.' && name.find('/') == std::string_view::npos &&
                       name.find('\0') == std::string_view::npos;
    if (!valid)
        ZarvelErrors::LogEntry("ZarvelItemNames::IsValidItemName> refused the name \"%s\"\n",
                               Printable(name).c_str());
    return valid;
}

bool MakeItemPath(const std::string& folder, std::string_view name, std::string& path)
{
    if (!IsValidItemName(name))
        return false;
    std::string candidate = folder;
    AppendPathComponent(candidate, std::string(name));
    if (FileExists(candidate) != 0) {
        const std::string realFolder = RealPath(folder);
        std::string realItem = RealPath(candidate);
        RemoveLastPathComponent(realItem);
        // With the folder "/x/f", an item resolving to "/x/f/a" is cut to "/x/f/" and passes; a
        // link resolving to "/y/a" gives "/y/" and is refused.
        if (realFolder.empty() || realItem != realFolder + (realFolder == "/" ? "" : "/")) {
            ZarvelErrors::LogEntry("ZarvelItemNames::MakeItemPath> %s leads out of its folder\n", candidate.c_str());
            return false;
        }
    }
    path = std::move(candidate);
    return true;
}
