#pragma once

#include <string>

#include "ZarvelEventCodes.h"
#include "ZarvelException.h"
#include "ZarvelExport.h"

// The one event log of the whole system, shared by every deliverable and
// every process of the user. Each entry is formatted into a buffer of the
// call's own and appended with a single write on a file opened with
// O_APPEND, so entries from threads and processes never mix. No operation
// reports a failure or throws: a log that cannot be written loses the entry.
class ZARVEL_EXPORT ZarvelErrors {
public:
    static constexpr long kTrimThreshold = 512000;
    static constexpr size_t kEntryBufferSize = 1000;

    // $XDG_STATE_HOME/zarvelSoftware/ZarvelLog.txt (~/.local/state when unset).
    static std::string LogPath();
    static std::string LogFolderPath();

    static long ErrorLogSize();
    static void ClearErrorLog();
    static void LogEntry(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void WriteErrorLogEntry(int code, const char* sourceFile, int line);
    // Logs code when it is a failure (nonzero) and gives it back; use it
    // through ZARVEL_LOGGED.
    [[nodiscard]] static int LogFailure(int code, const char* sourceFile, int line);
    static void ResetErrorLog(const char* text);
    static void LaunchMessage(const char* name, bool trim);
    // The whole file plus a terminating zero, or null; the caller deletes it
    // as an array.
    static char* DumpErrorLog();
};

// Logs an event at the call site.
#define ZARVEL_LOG_EVENT(code) ZarvelErrors::WriteErrorLogEntry((code), __FILE__, __LINE__)

// Logs a failure at the call site, where it is detected, and yields its
// code: `return ZARVEL_LOGGED(kZarvelBadArgument);`. A status that a callee
// has logged already is passed up as it is, not logged again.
#define ZARVEL_LOGGED(code) ZarvelErrors::LogFailure((code), __FILE__, __LINE__)

// Logs a broken invariant at the call site and throws it.
#define ZARVEL_THROW(code)                                          \
    do {                                                            \
        ZarvelErrors::WriteErrorLogEntry((code), __FILE__, __LINE__); \
        throw ZarvelException((code), __FILE__, __LINE__);          \
    } while (0)
