// The product's folders below the special folders.

#include "ZarvelFileUtils.h"

namespace {

constexpr const char* kMakerFolder = "Zarvel Software";
constexpr const char* kProductFolder = "Kalvane 3";
constexpr const char* kPresetFolder = "Presets";
constexpr const char* kBatchPresetFolder = "Batch Presets";

// The XDG rules make a missing base folder with mode 0700.
constexpr unsigned kBaseFolderMode = 0700;

// Appends each level to the path, creating it when missing: 0 when the
// whole path is a folder afterwards (made now or found), else -1.
int AppendCreatedFolders(std::string& path, std::initializer_list<const char*> levels)
{
    for (const char* level : levels) {
        AppendPathComponent(path, level);
        static_cast<void>(CreateFolder(path));
    }
    return (FileExists(path) & kZarvelFileIsFolder) != 0 ? 0 : -1;
}

int ProductFolder(std::string& path, int32_t baseType, std::initializer_list<const char*> levels)
{
    if (!GetSpecialFolderPath(path, baseType, true))
        return -1;
    // A fresh account may have no XDG folders yet.
    MakeFolders(path.substr(0, path.size() - 1), kBaseFolderMode);
    return AppendCreatedFolders(path, levels);
}

} // namespace

int GetApplicationSupportFolderPath(std::string& path)
{
    return ProductFolder(path, kZarvelUserApplicationSupportFolder, {kMakerFolder, kProductFolder});
}

int GetPreferencesFolderPath(std::string& path)
{
    return ProductFolder(path, kZarvelPreferencesFolder, {kMakerFolder, kProductFolder});
}

int GetStackPresetFolderPath(std::string& path)
{
    return ProductFolder(path, kZarvelUserApplicationSupportFolder, {kMakerFolder, kProductFolder, kPresetFolder});
}

int GetBatchPresetFolderPath(std::string& path)
{
    return ProductFolder(path, kZarvelUserApplicationSupportFolder,
                         {kMakerFolder, kProductFolder, kBatchPresetFolder});
}

bool GetPhotoshopSettingsFolder(std::string& path, int packedHostVersion)
{
    const int digit = ((packedHostVersion >> 8) & 0xFF) - 7;
    // Any other value would put a character such as "/" into the name.
    if (digit < 0 || digit > 9)
        return false;
    std::string folder;
    if (!GetSpecialFolderPath(folder, kZarvelPreferencesFolder, true))
        return false;
    path = folder + "Adobe Photoshop CS" + static_cast<char>('0' + digit) + " Settings";
    return true;
}
