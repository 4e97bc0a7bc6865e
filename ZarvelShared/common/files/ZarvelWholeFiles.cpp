// Whole-file saves and loads.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "ZarvelAtomicFile.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPosixHandles.h"

namespace {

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

} // namespace

bool SaveToFile(const std::string& path, const void* buffer, size_t size)
{
    if (path.empty() || path.back() == '/' || (buffer == nullptr && size > 0))
        return false;
    const int error = ZarvelAtomicFile::Replace(path, buffer, size);
    if (error != 0) {
        ZarvelErrors::LogEntry("ZarvelFileUtils::SaveToFile> saving %s failed: %s\n", path.c_str(), strerror(error));
        return false;
    }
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
