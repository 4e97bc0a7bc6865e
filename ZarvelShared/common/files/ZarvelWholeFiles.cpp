// Whole-file saves and loads.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>

#include "ZarvelAtomicFile.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPosixHandles.h"

namespace {

// Reads at most limit + 1 bytes, so that a file that grew past the limit
// after it was measured is still caught; errno of a failed read, or 0.
int ReadUpTo(int fd, size_t limit, std::string& bytes)
{
    // SIZE_MAX, which LoadFromFile passes, gets no extra byte: adding 1 would wrap to 0 and
    // nothing would be read.
    const size_t stop = limit < SIZE_MAX ? limit + 1 : limit;
    char buffer[65536];
    while (bytes.size() < stop) {
        const size_t wanted = std::min(sizeof buffer, stop - bytes.size());
        const ssize_t got = read(fd, buffer, wanted);
        // A signal that interrupts the read before any byte arrives is no failure; the read is
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return 0;
}

} // namespace

ZarvelWholeFile ReadWholeFile(const std::string& path, size_t maxBytes, size_t minBytes)
{
    using Status = ZarvelWholeFileStatus;
    ZarvelWholeFile result;
    const ZarvelFileDescriptor file(OpenRegularFile(path, &result.kind));
    if (!file.IsOpen()) {
        // errno is saved before anything else can change it. OpenRegularFile fills kind only for
        // an item of another kind, so kind, not errno, decides on kNotRegular.
        result.error = errno;
        if (!result.kind.empty())
            result.status = Status::kNotRegular;
        else
            result.status = result.error == ENOENT ? Status::kNoFile : Status::kOpenFailed;
        return result;
    }
    struct stat info;
    if (fstat(file.get(), &info) != 0)
        return ZarvelWholeFile{Status::kReadFailed, errno, {}, {}};
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        result.status = Status::kTooLarge;  // refused before anything is read
        return result;
    }
    try {
        // The measured size only saves regrowing the string; the bytes really read decide the size
        // checks below.
        result.bytes.reserve(static_cast<size_t>(info.st_size));
        if (const int error = ReadUpTo(file.get(), maxBytes, result.bytes); error != 0)
            return ZarvelWholeFile{Status::kReadFailed, error, {}, {}};
    } catch (const std::bad_alloc&) {
        return ZarvelWholeFile{Status::kNoMemory, ENOMEM, {}, {}};
    }
    // With maxBytes 10, a file that has grown to 20 since fstat yields 11 bytes, enough to be
    // refused as too large.
    if (result.bytes.size() > maxBytes)
        result.status = Status::kTooLarge;
    else if (result.bytes.size() < minBytes)
        result.status = Status::kTooSmall;
    if (result.status != Status::kOk)
        result.bytes.clear();
    return result;
}

bool SaveToFile(const std::string& path, const void* buffer, size_t size)
{
    // A null buffer is accepted only together with size 0, which saves an empty file.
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
    const ZarvelWholeFile file = ReadWholeFile(path, SIZE_MAX);
    char* bytes = nullptr;
    if (file.status == ZarvelWholeFileStatus::kOk)
        bytes = new (std::nothrow) char[std::max<size_t>(file.bytes.size(), 1)];
    // Null here means either a failed read or a failed allocation. kOk can then only mean that
    // this allocation failed, so memory trouble is logged and other read failures return silently.
    if (bytes == nullptr) {
        if (file.status == ZarvelWholeFileStatus::kOk || file.status == ZarvelWholeFileStatus::kNoMemory)
            ZarvelErrors::LogEntry("ZarvelFileUtils::LoadFromFile> no memory for %s\n", path.c_str());
        return false;
    }
    std::copy_n(file.bytes.data(), file.bytes.size(), bytes);
    // The outputs are set only after the copy; from here on the array belongs to the caller.
    buffer = bytes;
    size = file.bytes.size();
    return true;
}
