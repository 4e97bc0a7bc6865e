/*
 * Reads one preference domain from disk and writes changes back to it. load fills the caller's
 * list, taking a missing or damaged file as an empty dictionary. store takes the writers' lock,
 * calls load again, lays the changes over what it read and writes the whole list back. Between
 * those steps keepCorruptFile moves a damaged file aside, so the write cannot replace it.
 */
#include "ZarvelPreferenceFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ZarvelErrors.h"
#include "ZarvelFileLock.h"
#include "ZarvelFileUtils.h"
#include "ZarvelXdg.h"

namespace {

constexpr unsigned kConfigFolderMode = 0700;
constexpr unsigned kPreferenceFileMode = 0600;

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Only ENOENT counts as absent. A name that cannot be examined, say for lack of permission, is
// taken as present, so it is not picked as free.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0 || errno != ENOENT; }

} // namespace

bool ZarvelPreferenceFile::IsUsableDomain(std::string_view domain)
{
    // The test of the first character covers "." and ".." too. A NUL would cut the path short
    // wherever it is used as a C string.
    return !domain.empty() && domain[0] != '.' && domain.find('/') == std::string_view::npos &&
           domain.find('\0') == std::string_view::npos;
}

std::string ZarvelPreferenceFile::PathOf(std::string_view domain)
{
    if (!IsUsableDomain(domain))
        return {};
    return ZarvelXdg::ConfigHome() + "/" + std::string(domain) + ".plist";
}

ZarvelPreferenceFile::Result ZarvelPreferenceFile::load(ZarvelPlist& values) const
{
    ZarvelPlist read;
    switch (ZarvelPlist::ReadFile(m_path, read)) {
    case ZarvelPlistStatus::kOk:
        if (read.isDictionary()) {
            values = std::move(read);
            return Result::kOk;
        }
        // A list that parses but whose root is not a dictionary is handled as damaged.
        break;
    case ZarvelPlistStatus::kNoFile:
        values = ZarvelPlist::Dictionary();
        return Result::kOk;
    case ZarvelPlistStatus::kCorrupt:
    case ZarvelPlistStatus::kTooLarge:
    case ZarvelPlistStatus::kTooDeep:
        break;
    // Other statuses say nothing about the content, so values stays untouched and store gives up.
    default:
        return Result::kFailed;
    }
    ZarvelErrors::LogEntry("ZarvelPreferenceFile::load> %s is damaged; its preferences read as empty, and the file "
                           "will be kept as %s.corrupt when preferences are next saved\n",
                           m_path.c_str(), m_path.c_str());
    values = ZarvelPlist::Dictionary();
    return Result::kCorrupt;
}

ZarvelPreferenceFile::Result ZarvelPreferenceFile::store(ZarvelPlistView changes, ZarvelPlist& values) const
{
    if (!MakeFolders(FolderOf(m_path), kConfigFolderMode)) {
        ZarvelErrors::LogEntry("ZarvelPreferenceFile::store> cannot make the folder of %s\n", m_path.c_str());
        return Result::kFailed;
    }
    // Stays in scope until store returns, so that reading, merging and writing fall under one hold
    // of the lock.
    ZarvelFileLock lock;
    if (const int error = lock.acquire(m_path + ".lock", kLockTimeout)) {
        ZarvelErrors::LogEntry("ZarvelPreferenceFile::store> cannot lock %s.lock: %s\n", m_path.c_str(),
                               strerror(error));
        return Result::kFailed;
    }

    ZarvelPlist merged;
    const Result read = load(merged);
    // After a failed read, merged lacks the keys in the file, and writing it would lose them.
    if (read == Result::kFailed || (read == Result::kCorrupt && !keepCorruptFile()))
        return Result::kFailed;
    // The changes go into merged, not values, so a failure halfway leaves the caller's list as it
    // was.
    for (const std::string& key : changes.keys()) {
        if (merged.set(key, ZarvelPlist::Copy(changes.item(key))) != ZarvelPlistStatus::kOk)
            return Result::kFailed;
    }
    if (merged.writeFile(m_path, kPreferenceFileMode) != ZarvelPlistStatus::kOk)
        return Result::kFailed;
    values = std::move(merged);
    return Result::kOk;
}

// Called under the lock, so no other writer of the domain picks the same name.
bool ZarvelPreferenceFile::keepCorruptFile() const
{
    // Nothing is left to keep if the file has gone since load read it.
    if (!Exists(m_path))
        return true;
    for (int copy = 1; copy <= kMaxCorruptCopies; ++copy) {
        const std::string kept = m_path + ".corrupt" + (copy == 1 ? std::string() : "." + std::to_string(copy));
        // rename replaces an existing target, so a taken name is passed over to spare the earlier
        // copy.
        if (Exists(kept))
            continue;
        if (rename(m_path.c_str(), kept.c_str()) != 0) {
            ZarvelErrors::LogEntry("ZarvelPreferenceFile::store> cannot keep the damaged %s as %s: %s\n",
                                   m_path.c_str(), kept.c_str(), strerror(errno));
            return false;
        }
        ZarvelErrors::LogEntry("ZarvelPreferenceFile::store> the damaged %s is kept as %s\n", m_path.c_str(),
                               kept.c_str());
        return true;
    }
    // With every name taken, false makes store fail before it writes.
    ZarvelErrors::LogEntry("ZarvelPreferenceFile::store> %s is damaged and %d damaged copies are kept already; "
                           "it is not written over\n",
                           m_path.c_str(), kMaxCorruptCopies);
    return false;
}
