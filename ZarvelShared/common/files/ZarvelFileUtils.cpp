// Paths, file kinds and folder removal.

#include "ZarvelFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "ZarvelPosixHandles.h"
#include "ZarvelUnicode.h"

namespace {

// Checks the effective group first, because getgroups may leave it out of its list, then the
// supplementary groups.
bool UserIsInGroup(gid_t group)
{
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    return false;
}

// Removes everything inside the open folder; links are removed as links.
bool RemoveFolderContents(int folderFd)
{
    // Closing a directory stream closes its descriptor too, so the stream gets a duplicate and
    // folderFd stays usable for the fstatat, openat and unlinkat calls below.
    const int listFd = dup(folderFd);
    if (listFd < 0)
        return false;
    ZarvelDirectoryHandle directory(fdopendir(listFd));
    if (!directory) {
        // fdopendir takes over the descriptor only when it succeeds; after a failure it still has
        // to be closed here.
        close(listFd);
        return false;
    }
    // Names first: removing while reading may skip entries.
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; a zeroed errno is what lets the check
    // after the loop tell them apart.
    errno = 0;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    if (errno != 0)
        return false;
    bool removedAll = true;
    for (const std::string& name : names) {
        struct stat info;
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // One entry that fails does not stop the rest: as much as possible is removed, and the
            // result still turns false.
            removedAll = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // O_NOFOLLOW makes the open fail if the name has become a link since fstatat looked at
            // it.
            const ZarvelFileDescriptor sub(openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // The contents go first, since AT_REMOVEDIR takes away only an empty folder.
            if (sub.get() < 0 || !RemoveFolderContents(sub.get()) ||
                unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0)
                removedAll = false;
        } else if (unlinkat(folderFd, name.c_str(), 0) != 0) {
            removedAll = false;
        }
    }
    return removedAll;
}

} // namespace

void AppendPathComponent(std::string& path, const std::string& component)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += component;
}

void RemoveLastPathComponent(std::string& path)
{
    // For "/a/b/" this leaves "/a/b", and the erase then gives "/a/"; "/" alone becomes empty.
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
}

void GetFileNameFromFullPath(const std::string& path, std::string& name)
{
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file with mode 0640 that belongs to another user but to one of this user's groups takes shift
// 3: 0640 >> 3 is 064, its low three bits are 4, and the result is 8 | 4 = 12. The kind bit keeps
// the result nonzero even when no permission applies. Pipes, devices and sockets count as files
// here.
int FileExists(const std::string& path)
{
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return 0;
    const int kind = S_ISDIR(info.st_mode) ? kZarvelFileIsFolder : kZarvelFileIsFile;
    int shift = 0;  // the others' bits
    if (info.st_uid == geteuid())
        shift = 6;
    else if (UserIsInGroup(info.st_gid))
        shift = 3;
    return kind | static_cast<int>((info.st_mode >> shift) & 7);
}

std::string NotAFileKind(unsigned mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

int OpenRegularFile(const std::string& path, std::string* kind)
{
    // The kind by name first, so that no device is opened at all; then the
    // descriptor's own, opened without waiting, in case the name changed.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return -1;
    ZarvelFileDescriptor file;
    if (S_ISREG(info.st_mode))
        file.Adopt(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // fstat overwrites info with what was really opened, so the next test catches both an item
    // refused by name and one swapped before the open.
    if (S_ISREG(info.st_mode) && (!file.IsOpen() || fstat(file.get(), &info) != 0))
        return -1;
    if (!S_ISREG(info.st_mode)) {
        if (kind != nullptr)
            *kind = NotAFileKind(info.st_mode);
        errno = ENODEV;
        return -1;
    }
    // O_NONBLOCK was needed only for the open; it is cleared so that the caller's reads block.
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return -1;
    return file.Release();
}

std::time_t GetFileModTime(const std::string& path)
{
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mtime;
}

int CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0755); }

bool DeleteCategoryFolder(const std::string& path)
{
    if (path.empty())
        return false;
    const ZarvelFileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0 || !RemoveFolderContents(folder.get()))
        return false;
    return rmdir(path.c_str()) == 0;
}

std::FILE* FOpen(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void UTF16to8(std::string& out, const char16_t* text, size_t count) { ZarvelUnicode::AppendUTF8(out, text, count); }

void UTF8to16(char16_t* out, const char* text)
{
    if (out != nullptr)
        ZarvelUnicode::DecodeUTF8(out, text);
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // The root's slash is kept: cutting "/a" at position 0 would give empty text.
    return slash == 0 ? "/" : path.substr(0, slash);
}
