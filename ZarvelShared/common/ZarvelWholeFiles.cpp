// Whole-file saves and loads.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPosixHandles.h"

namespace {

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "Umask: %o", &value) == 1)
            return static_cast<mode_t>(value & 0777);
    }
    return 022;
}

// An existing file keeps its permissions; a new one gets what fopen("wb")
// would have given it.
mode_t ModeForSave(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    return 0666 & ~CurrentUmask();
}

bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// The rename is made durable; a folder that cannot be synced loses nothing
// that the rename did not already promise.
void SyncFolder(const std::string& folder)
{
    const ZarvelFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen())
        fsync(fd.get());
}

bool FailSave(const std::string& path, const char* step, const std::string& temporary)
{
    const int error = errno;
    if (!temporary.empty())
        unlink(temporary.c_str());
    ZarvelErrors::LogEntry("ZarvelFileUtils::SaveToFile> %s failed for %s: %s\n", step, path.c_str(),
                           strerror(error));
    return false;
}

} // namespace

bool SaveToFile(const std::string& path, const void* buffer, size_t size)
{
    if (path.empty() || path.back() == '/' || (buffer == nullptr && size > 0))
        return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    // Hidden, so that folder listings never show a save in progress.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    ZarvelFileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.IsOpen())
        return FailSave(path, "creating a temporary file", {});
    if (fchmod(file.get(), ModeForSave(path)) != 0)
        return FailSave(path, "setting permissions", temporary);
    if (!WriteAll(file.get(), static_cast<const char*>(buffer), size))
        return FailSave(path, "writing", temporary);
    if (fsync(file.get()) != 0)
        return FailSave(path, "flushing", temporary);
    if (file.Reset() != 0)
        return FailSave(path, "closing", temporary);
    if (rename(temporary.c_str(), path.c_str()) != 0)
        return FailSave(path, "renaming", temporary);
    SyncFolder(folder);
    return true;
}

bool LoadFromFile(const std::string& path, char*& buffer, size_t& size)
{
    buffer = nullptr;
    size = 0;
    const ZarvelFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (!file.IsOpen() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const size_t length = static_cast<size_t>(info.st_size);
    char* bytes = new (std::nothrow) char[length > 0 ? length : 1];
    if (bytes == nullptr) {
        ZarvelErrors::LogEntry("ZarvelFileUtils::LoadFromFile> no memory for %zu bytes of %s\n", length,
                               path.c_str());
        return false;
    }
    if (!ReadAll(file.get(), bytes, length)) {
        delete[] bytes;
        return false;
    }
    buffer = bytes;
    size = length;
    return true;
}
