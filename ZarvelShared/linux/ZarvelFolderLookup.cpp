// The system's special folders as XDG folders, and the plug-in's folder:
// the platform side of the folder functions of ZarvelFileUtils.h.

#include <sys/stat.h>

#include <cerrno>

#include "ZarvelBundle.h"
#include "ZarvelFileUtils.h"
#include "ZarvelXdg.h"

// Sets path only on success: an unknown folder type or an empty folder returns false and leaves
// the caller's text alone.
bool GetSpecialFolderPath(std::string& path, int32_t folderType, bool trailingSlash)
{
    std::string folder;
    switch (folderType) {
    case kZarvelApplicationSupportFolder:
    case kZarvelUserApplicationSupportFolder: folder = ZarvelXdg::DataHome(); break;
    case kZarvelPreferencesFolder: folder = ZarvelXdg::ConfigHome(); break;
    case kZarvelLogsFolder: folder = ZarvelXdg::StateHome(); break;
    case kZarvelDesktopFolder: folder = ZarvelXdg::DesktopFolder(); break;
    case kZarvelHomeFolder: folder = ZarvelXdg::HomeFolder(); break;
    default: return false;
    }
    if (folder.empty())
        return false;
    if (trailingSlash && folder.back() != '/')
        folder += '/';
    path = folder;
    return true;
}

std::string SpecialFolderPath(int32_t folderType)
{
    std::string path;
    // The result can be ignored because path stays empty on failure.
    GetSpecialFolderPath(path, folderType, false);
    return path;
}

bool MakeFolders(const std::string& path, unsigned mode)
{
    if (path.empty() || path[0] != '/')
        return false;
    // Makes each parent before its child: "/a/b/c" gives "/a", "/a/b", then the whole path when no
    // slash is left. Folders that exist already are accepted.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    // EEXIST is also the answer for a plain file of that name, so the last component must prove to
    // be a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool GetPluginFolderPath(std::string& path, const void* moduleAddress)
{
    // Without an address, this function's own address stands for the module that contains it.
    if (moduleAddress == nullptr)
        moduleAddress = reinterpret_cast<const void*>(&GetPluginFolderPath);
    const std::string module = ZarvelBundle::ModulePathOfAddress(moduleAddress);
    const size_t plugin = module.find(".plugin", 1);
    if (module.empty() || plugin == std::string::npos)
        return false;
    const size_t slash = module.rfind('/', plugin);
    // Appends to path instead of replacing it. "/opt/x/Foo.plugin/Contents/Linux/Foo" adds
    // "/opt/x", the folder that holds the plug-in.
    path += module.substr(0, slash == std::string::npos ? 0 : slash);
    return true;
}
