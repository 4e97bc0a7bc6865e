// Folder listings with an extension filter.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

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

// A regular file, or a link to one (or to nothing, which its reader
// finds missing): what a caller that reads files of a kind can read.
bool IsDataFile(int folderFd, const std::string& name, const struct stat& info)
{
    if (!S_ISLNK(info.st_mode))
        return S_ISREG(info.st_mode);
    struct stat target {};
    return fstatat(folderFd, name.c_str(), &target, 0) != 0 || S_ISREG(target.st_mode);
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
        } else if (std::string listed = StripExtension(name, extension);
                   !listed.empty() && IsDataFile(folderFd, name, info)) {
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

namespace {

bool ListFullPaths(const std::string& folder, std::vector<std::string>& list, bool recursive, const char* extension,
                   bool nameOrder)
{
    std::vector<ListedFile> files;
    std::vector<std::string> folders;
    if (!ListFolder(folder, extension, files, recursive ? &folders : nullptr))
        return false;
    if (nameOrder) {
        std::sort(files.begin(), files.end(),
                  [](const ListedFile& a, const ListedFile& b) { return NameOrderLess(a.realName, b.realName); });
        std::sort(folders.begin(), folders.end(), NameOrderLess);
    }
    // Only this call's entries are prefixed; what the list held stays.
    for (const ListedFile& file : files)
        list.push_back(folder + "/" + file.realName);
    for (const std::string& name : folders) {
        std::vector<std::string> below;
        if (ListFullPaths(folder + "/" + name, below, true, extension, nameOrder))
            list.insert(list.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    return true;
}

// The collator of the user's locale, with numbers compared by value; one
// per thread (a collator is not to be shared between threads).
const icu::Collator* NameCollator()
{
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The C locale's collation is byte order: then the common one.
        const icu::Locale& user = icu::Locale::getDefault();
        const bool posix = std::strcmp(user.getVariant(), "POSIX") == 0;
        std::unique_ptr<icu::Collator> made(
            icu::Collator::createInstance(posix ? icu::Locale::getRoot() : user, status));
        if (U_FAILURE(status) || !made)
            return std::unique_ptr<icu::Collator>();
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return U_FAILURE(status) ? std::unique_ptr<icu::Collator>() : std::move(made);
    }();
    return collator.get();
}

} // namespace

bool GetFolderContentsFullPaths(const std::string& folder, std::vector<std::string>& list, bool recursive,
                                const char* extension)
{
    return ListFullPaths(folder, list, recursive, extension, false);
}

bool GetFolderContentsFullPathsInNameOrder(const std::string& folder, std::vector<std::string>& list, bool recursive,
                                           const char* extension)
{
    return ListFullPaths(folder, list, recursive, extension, true);
}

bool NameOrderLess(std::string_view a, std::string_view b)
{
    if (const icu::Collator* collator = NameCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && order != UCOL_EQUAL)
            return order == UCOL_LESS;
    }
    // Names equal to the eye ("a1" and "a01"): the bytes decide, so that
    // the order is total.
    return a < b;
}
