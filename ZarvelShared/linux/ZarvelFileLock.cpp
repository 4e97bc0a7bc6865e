/*
 * Takes an flock lock by polling until a deadline, because flock itself has no timeout; the open
 * descriptor is the lock, and m_fd holds it only after success.
 */
#include "ZarvelFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

int ZarvelFileLock::acquire(const std::string& lockPath, std::chrono::milliseconds timeout)
{
    // An object holds one lock at most, so an earlier one is given up even if this attempt fails.
    release();
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    constexpr auto kPollInterval = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return 0;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            close(fd);
            return error;
        }
        // Tested after a try, so a zero timeout still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return EWOULDBLOCK;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

void ZarvelFileLock::release()
{
    if (m_fd < 0)
        return;
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}
