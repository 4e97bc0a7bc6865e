/*
 * Collects the update check's inputs from the current resources and copies a download to disk. A
 * download opens the stream held in the shared state, writes what it reads to a temporary file
 * chunk by chunk, and commits that file only if no step failed. The same state carries the
 * progress counters and the cancel flag, so the window showing the download can follow or stop the
 * loop while it runs.
 */
#include "TkClassicUpdate.h"

#include <unistd.h>

#include <cerrno>

#include "TkResources.h"
#include "TkSettings.h"
#include "ZarvelEventCodes.h"
#include "ZarvelAtomicFile.h"

namespace {

constexpr size_t kReadChunk = 16384;

// A write may take only part of the buffer, so the loop resumes at done: if the first of 16384
// bytes' writes takes 10000, the next offers 6384. A call interrupted by a signal (EINTR) is
// repeated.
bool WriteAll(int fd, const char* bytes, size_t length)
{
    for (size_t done = 0; done < length;) {
        const ssize_t count = write(fd, bytes + done, length - done);
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

ZVTUpdateInputs TkUpdateInputsFromResources()
{
    ZVTUpdateInputs inputs;
    TbSettingsRec settings;
    if (GetToolboxSettings(&settings) == 0)
        inputs.minimumVersion = settings.minimumProductVersion();
    inputs.productCode = TkIndString(kProductCodeListId, 1).value_or("");
    inputs.bundleVersion = TkVersionResource();
    inputs.feedAddress = TkIndString(kUpdateStringsListId, 1).value_or("");
    inputs.intervalText = TkIndString(kUpdateStringsListId, 2).value_or("");
    inputs.noUpdateMessage = TkIndString(kUpdateStringsListId, 3).value_or("");
    inputs.couldNotConnectMessage = TkIndString(kUpdateStringsListId, 4).value_or("");
    return inputs;
}

std::optional<std::string> TkDownloadFileName(const std::string& link)
{
    const size_t slash = link.rfind('/');
    const std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    // "a/b/tool.tar" gives "tool.tar", while "a/b/" leaves an empty name and gives nothing. The
    // empty test must come first, because front() needs at least one character.
    if (name.empty() || name.front() == '.' || name.size() > 255 || name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

ZVTHttpLimits TkDownloadLimits()
{
    ZVTHttpLimits limits;
    limits.totalMs = 60 * 60 * 1000;
    // The size_t operand makes the whole product size_t; 4,294,967,296 would overflow an int.
    limits.maxBody = size_t{4} * 1024 * 1024 * 1024;
    return limits;
}

int TkDownloadToFile(const std::string& address, const std::string& path, const ZVTHttpLimits& limits,
                     TkDownloadState& state)
{
    if (const int status = state.stream.open(address, limits); status != 0)
        return state.cancelled ? kZarvelCancelled : status;
    state.total = state.stream.contentLength();
    // The build goes to a temporary file beside the chosen one, which takes
    // its place only when it is whole; a failed or cancelled download
    // leaves an old file of that name as it was.
    ZarvelAtomicFile::Writer file;
    if (const int status = file.Open(path, 0644); status != 0)
        return status;
    int status = 0;
    char chunk[kReadChunk];
    while (status == 0 && state.stream.remaining() > 0) {
        const long count = state.stream.read(chunk, sizeof chunk);
        // Tested before count because cancel() sets the flag and then aborts the stream: a read
        // that fails for that reason must be reported as a cancellation, not as a missing object.
        if (state.cancelled)
            status = kZarvelCancelled;
        else if (count < 0)
            status = kZarvelMissingObject;
        else if (!WriteAll(file.fd(), chunk, static_cast<size_t>(count)))
            status = errno != 0 ? errno : kZarvelMissingObject;
        else
            state.received += static_cast<size_t>(count);
    }
    return status != 0 ? status : file.Commit();
}
