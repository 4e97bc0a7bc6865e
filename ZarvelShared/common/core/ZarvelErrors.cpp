#include "ZarvelErrors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <memory>

#include "ZarvelFileUtils.h"
#include "ZarvelStatusText.h"
#include "ZarvelUtils.h"

namespace {

constexpr const char* kLogFolderName = "zarvelSoftware";
constexpr const char* kLogFileName = "ZarvelLog.txt";
// The log is private to its user: the folder and file are not readable by
// others, and neither the folder nor the file is followed through a link.
constexpr mode_t kLogFolderMode = 0700;
constexpr mode_t kLogFileMode = 0600;

void WriteWhole(int fd, const char* text, size_t length)
{
    // One write per entry keeps entries of concurrent writers apart; a short
    // write (full disk) loses the rest of that entry only.
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// The private log folder, made when missing; its mode is set only when it
// is new, since the umask may have narrowed it.
void MakeLogFolder()
{
    const std::string folder = ZarvelErrors::LogFolderPath();
    MakeFolders(SpecialFolderPath(kZarvelLogsFolder), kLogFolderMode);
    if (mkdir(folder.c_str(), kLogFolderMode) == 0)
        chmod(folder.c_str(), kLogFolderMode);
}

int OpenLog(int flags)
{
    return open(ZarvelErrors::LogPath().c_str(), flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLogFileMode);
}

void AppendText(const char* text, size_t length)
{
    // The first entry on a fresh account makes the folder: the log is where
    // every failure message sends the user.
    int fd = OpenLog(O_APPEND);
    if (fd < 0 && errno == ENOENT) {
        MakeLogFolder();
        fd = OpenLog(O_APPEND);
    }
    if (fd < 0)
        return;
    WriteWhole(fd, text, length);
    close(fd);
}

} // namespace

std::string ZarvelErrors::LogFolderPath() { return SpecialFolderPath(kZarvelLogsFolder) + "/" + kLogFolderName; }

std::string ZarvelErrors::LogPath() { return LogFolderPath() + "/" + kLogFileName; }

long ZarvelErrors::ErrorLogSize()
{
    struct stat info;
    if (lstat(LogPath().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<long>(info.st_size);
}

void ZarvelErrors::ClearErrorLog()
{
    MakeLogFolder();
    const int fd = OpenLog(O_TRUNC);
    if (fd >= 0)
        close(fd);
}

void ZarvelErrors::LogEntry(const char* format, ...)
{
    char entry[kEntryBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(entry, sizeof entry, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // An entry longer than the buffer is cut at its end.
    AppendText(entry, std::min(static_cast<size_t>(length), sizeof entry - 1));
}

void ZarvelErrors::WriteErrorLogEntry(int code, const char* sourceFile, int line)
{
    // The code's words follow the place, so that a reader of the log needs
    // no table to know what failed.
    const char* meaning = ZarvelStatusMeaning(code);
    LogEntry("Event (%d) on line %d of %s: %s\n", code, line, sourceFile != nullptr ? sourceFile : "",
             meaning != nullptr ? meaning : "a code the system has no words for");
}

int ZarvelErrors::LogFailure(int code, const char* sourceFile, int line)
{
    if (code != 0)
        WriteErrorLogEntry(code, sourceFile, line);
    return code;
}

void ZarvelErrors::ResetErrorLog(const char* text)
{
    ClearErrorLog();
    LogEntry("%s", text != nullptr ? text : "");
}

void ZarvelErrors::LaunchMessage(const char* name, bool trim)
{
    int major = 0, minor = 0, patch = 0;
    ZarvelUtils::getOSVersion(major, minor, patch);

    char launched[32] = "";
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) != nullptr)
        strftime(launched, sizeof launched, "%a %b %e %H:%M:%S %Y\n", &local);

    char banner[kEntryBufferSize];
    snprintf(banner, sizeof banner, "===== %s (%s %d.%d.%d%s, %s) Built %s %s, Launched %s",
             name != nullptr ? name : "", "Linux64", major, minor, patch, "", "Release", __DATE__, __TIME__,
             launched);

    if (trim && ErrorLogSize() > kTrimThreshold)
        ClearErrorLog();
    LogEntry("%s", banner);
}

char* ZarvelErrors::DumpErrorLog()
{
    const int fd = open(LogPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    std::unique_ptr<char[]> contents(new (std::nothrow) char[size + 1]);
    size_t done = 0;
    while (contents && done < size) {
        const ssize_t got = read(fd, contents.get() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    if (!contents)
        return nullptr;
    contents[done] = '\0';
    return contents.release();
}
