#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "ZarvelExport.h"
#include "ZarvelPlist.h"

// The file of one preference domain: an XML property list whose root is a
// dictionary, at $XDG_CONFIG_HOME/<domain>.plist, with the writers' lock
// beside it at <domain>.plist.lock.
//
// A file that is not such a property list (damaged, truncated, too large)
// reads as an empty domain, with a log line. It is never written over: the
// next store first keeps it beside as <domain>.plist.corrupt (numbered
// .corrupt.2, .corrupt.3 … when that name is taken).
class ZARVEL_EXPORT ZarvelPreferenceFile {
public:
    enum class Result { kOk, kCorrupt, kFailed };

    static constexpr std::chrono::milliseconds kLockTimeout{5000};
    static constexpr int kMaxCorruptCopies = 99;

    // Refuses what could not name one file of the configuration folder:
    // empty, ".", "..", holding "/" or NUL, or starting with ".".
    static bool IsUsableDomain(std::string_view domain);
    // The file of a usable domain, else empty.
    static std::string PathOf(std::string_view domain);

    explicit ZarvelPreferenceFile(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }

    // Reads the domain into values. kOk also for a missing file (an empty
    // domain); kCorrupt: values is an empty domain; kFailed: the file could
    // not be read and values is left as it was.
    [[nodiscard]] Result load(ZarvelPlist& values) const;

    // Under the lock: reads the file again, puts every key of changes over
    // it, writes it back whole and leaves the result in values. Keys that
    // other processes stored since this one read the file are kept. kFailed
    // (logged) leaves the file and values as they were.
    [[nodiscard]] Result store(ZarvelPlistView changes, ZarvelPlist& values) const;

private:
    [[nodiscard]] bool keepCorruptFile() const;

    std::string m_path;
};
