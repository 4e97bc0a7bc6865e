#pragma once

#include <chrono>
#include <string>

#include "ZarvelExport.h"

// An exclusive advisory lock (flock) on a lock file, held while the object
// lives. Writers of one file in different processes take the lock of a file
// beside it, never of the data file itself, which is replaced by rename.
class ZARVEL_EXPORT ZarvelFileLock {
public:
    ZarvelFileLock() = default;
    ~ZarvelFileLock() { release(); }
    ZarvelFileLock(const ZarvelFileLock&) = delete;
    ZarvelFileLock& operator=(const ZarvelFileLock&) = delete;

    // Creates the lock file when missing and waits at most timeout for the
    // lock, so that a stuck process cannot hang its peers. Returns 0, or the
    // errno of the failure (EWOULDBLOCK when the wait ran out).
    [[nodiscard]] int acquire(const std::string& lockPath, std::chrono::milliseconds timeout);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
