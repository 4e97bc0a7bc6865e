#include "KalvanePresets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ZarvelFileUtils.h"

namespace {

constexpr const char* kPresetExtension = ".kvpe";

bool LooksLikePath(const std::string& text)
{
    return text.find('/') != std::string::npos ||
           (text.size() > 5 && text.compare(text.size() - 5, 5, kPresetExtension) == 0);
}

bool IsSafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name[0] != '.';
}

}  // namespace

std::string ResolveKalvanePreset(const std::string& nameOrFile, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    if (LooksLikePath(nameOrFile)) {
        if (fs::is_regular_file(nameOrFile, failure))
            return nameOrFile;
        error = "the preset file " + nameOrFile + " does not exist";
        return {};
    }
    if (!IsSafeName(nameOrFile)) {
        error = "\"" + nameOrFile + "\" is not a preset name; give the preset's name or the path of its file";
        return {};
    }
    std::string folder;
    if (GetStackPresetFolderPath(folder) != 0) {
        error = "the presets folder cannot be found";
        return {};
    }
    std::vector<fs::path> categories;
    for (const auto& entry : fs::directory_iterator(folder, failure))
        if (entry.is_directory(failure))
            categories.push_back(entry.path());
    std::sort(categories.begin(), categories.end());
    for (const auto& category : categories) {
        const fs::path candidate = category / (nameOrFile + kPresetExtension);
        if (fs::is_regular_file(candidate, failure))
            return candidate.string();
    }
    error = "no preset named \"" + nameOrFile + "\" in " + folder + "; give its file's path instead";
    return {};
}
