/*
 * Lists the names of the RGB display profiles found on a Linux system. GetICCProfileList goes
 * through the folders in order, ProfileFilesBelow collects the files under each one, and
 * DisplayProfileName opens each file with LittleCMS and turns down whatever is not an RGB display
 * profile.
 */
#include "ZarvelICCProfileList.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include <lcms2.h>

#include "ZarvelLcmsHandles.h"
#include "ZarvelXdg.h"

namespace {

// The profile's description when it is an RGB display profile.
bool DisplayProfileName(const std::string& path, std::string& name)
{
    const ZarvelLcmsProfile profile(cmsOpenProfileFromFile(path.c_str(), "r"));
    if (!profile || cmsGetDeviceClass(profile.get()) != cmsSigDisplayClass ||
        cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        return false;
    char text[256] = {};
    const cmsUInt32Number length =
        cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text, sizeof text);
    // A profile without a description goes by its file name: /a/Wide.icc becomes "Wide".
    name = length > 0 ? std::string(text) : std::filesystem::path(path).stem().string();
    return true;
}

std::vector<std::string> ProfileFilesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A missing folder sets error at once and gives an empty list; an error during the walk keeps
    // the files found so far.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<std::string> ICCProfileFolders()
{
    return {"/usr/share/color/icc", ZarvelXdg::DataHome() + "/icc", ZarvelXdg::HomeFolder() + "/.color/icc"};
}

// Appends to names without clearing it, and two profiles with the same description give two
// entries.
int GetICCProfileList(std::vector<std::string>& names, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
        for (const std::string& file : ProfileFilesBelow(folder)) {
            std::string name;
            if (DisplayProfileName(file, name))
                names.push_back(name);
        }
    return 0;
}

int GetICCProfileList(std::vector<std::string>& names) { return GetICCProfileList(names, ICCProfileFolders()); }
