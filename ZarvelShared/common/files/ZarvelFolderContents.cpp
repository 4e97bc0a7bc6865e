// Folder listings with an extension filter.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPosixHandles.h"

namespace {

struct ListedFile {
    std::string realName;    // as it is on disk
    std::string listedName;  // without the filter's extension
};

// The name without ".extension" when it carries the extension (ignoring
// case) after a dot that is not its first character; empty text otherwise.
std::string StripExtension(const std::string& name, const char* extension)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || strcasecmp(name.c_str() + dot + 1, extension) != 0)
        return {};
    return name.substr(0, dot);
}

bool ListFolder(const std::string& folder, const char* extension, std::vector<ListedFile>& files,
                std::vector<std::string>* folders)
{
    ZarvelDirectoryHandle directory(opendir(folder.c_str()));
    if (!directory) {
        // A folder that is simply not there is the caller's ordinary case.
        if (errno != ENOENT)
            ZarvelErrors::LogEntry("ZarvelFileUtils::GetFolderContents> cannot list %s: %s\n", folder.c_str(),
                                   strerror(errno));
        return false;
    }
    const int folderFd = dirfd(directory.get());
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (entry == nullptr) {
            const int error = errno;
            if (error != 0)
                ZarvelErrors::LogEntry("ZarvelFileUtils::GetFolderContents> listing %s stopped: %s\n",
                                       folder.c_str(), strerror(error));
            return error == 0;
        }
        const std::string name = entry->d_name;
        if (name[0] == '.')
            continue;
        struct stat info;
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone meanwhile
        if (S_ISDIR(info.st_mode)) {
            if (folders == nullptr || faccessat(folderFd, name.c_str(), R_OK | X_OK, AT_EACCESS) != 0 ||
                ZarvelBundle::IsBundleFolder(folder + "/" + name))
                continue;
            folders->push_back(name);
        } else if (extension == nullptr) {
            files.push_back({name, name});
        } else if (std::string listed = StripExtension(name, extension); !listed.empty()) {
            files.push_back({name, std::move(listed)});
        }
    }
}

} // namespace

bool GetFolderContents(const std::string& folder, std::vector<std::string>& files, const char* extension,
                       std::vector<std::string>* folders)
{
    std::vector<ListedFile> listed;
    const bool listedAll = ListFolder(folder, extension, listed, folders);
    for (ListedFile& file : listed)
        files.push_back(std::move(file.listedName));
    return listedAll;
}

bool GetFolderContentsFullPaths(const std::string& folder, std::vector<std::string>& list, bool recursive,
                                const char* extension)
{
    std::vector<ListedFile> files;
    std::vector<std::string> folders;
    if (!ListFolder(folder, extension, files, recursive ? &folders : nullptr))
        return false;
    // Only this call's entries are prefixed; what the list held stays.
    for (const ListedFile& file : files)
        list.push_back(folder + "/" + file.realName);
    for (const std::string& name : folders) {
        std::vector<std::string> below;
        if (GetFolderContentsFullPaths(folder + "/" + name, below, true, extension))
            list.insert(list.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    return true;
}
