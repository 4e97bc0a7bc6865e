#include "ZarvelAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace ZarvelAtomicFile {
namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the target that no other writer picks: process id,
// a per-process counter and the clock.
std::string TemporaryPath(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FolderOf(path) + "/." + NameOf(path) + ".tmp-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + "-" + std::to_string(now.tv_nsec);
}

int WriteAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return 0;
}

// Makes the rename itself durable; a folder that cannot be flushed costs
// only durability across a power cut, so it is no failure.
void FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target, unsigned mode)
    {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_path = TemporaryPath(target);
            m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        m_error = m_fd < 0 ? errno : 0;
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_kept)
            unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    int openError() const { return m_error; }
    const std::string& path() const { return m_path; }

    int closeFile()
    {
        const int result = close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_kept = false;
};

} // namespace

int Replace(const std::string& path, const void* bytes, size_t length, unsigned newFileMode)
{
    if (path.empty() || path.back() == '/')
        return EINVAL;
    TemporaryFile temporary(path, newFileMode);
    if (temporary.fd() < 0)
        return temporary.openError();

    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(temporary.fd(), existing.st_mode & 07777);

    if (const int error = WriteAll(temporary.fd(), static_cast<const char*>(bytes), length))
        return error;
    if (fsync(temporary.fd()) != 0)
        return errno;
    if (const int error = temporary.closeFile())
        return error;
    if (rename(temporary.path().c_str(), path.c_str()) != 0)
        return errno;
    temporary.keep();
    FlushFolder(FolderOf(path));
    return 0;
}

} // namespace ZarvelAtomicFile
