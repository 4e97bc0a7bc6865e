#pragma once

#include <dirent.h>
#include <unistd.h>

#include <memory>

// Owners of POSIX handles, so that every path out of a function closes them.

struct ZarvelDirectoryClose {
    void operator()(DIR* directory) const { closedir(directory); }
};
using ZarvelDirectoryHandle = std::unique_ptr<DIR, ZarvelDirectoryClose>;

class ZarvelFileDescriptor {
public:
    explicit ZarvelFileDescriptor(int fd = -1) : m_fd(fd) {}
    ~ZarvelFileDescriptor() { Reset(); }
    ZarvelFileDescriptor(const ZarvelFileDescriptor&) = delete;
    ZarvelFileDescriptor& operator=(const ZarvelFileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Takes fd over, closing what was held.
    void Adopt(int fd)
    {
        Reset();
        m_fd = fd;
    }
    // Gives the descriptor up to the caller, who closes it.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now; the result of close(), 0 when nothing was open.
    int Reset()
    {
        const int result = m_fd >= 0 ? close(m_fd) : 0;
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};
