#include "ZarvelAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "ZarvelFileUtils.h"
#include "ZarvelPosixHandles.h"

namespace ZarvelAtomicFile {
namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name beside the target that no other writer picks: process id,
// a per-process counter and the clock.
std::string TemporaryPath(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::string name;
    GetFileNameFromFullPath(path, name);
    return FolderOf(path) + "/." + name + ".tmp-" + std::to_string(getpid()) + "-" +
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
    const ZarvelFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen())
        fsync(fd.get());
}

// Creates a new file at a fresh temporary path; the descriptor, or -1 with
// errno set.
int CreateTemporary(const std::string& target, unsigned mode, std::string& path)
{
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        path = TemporaryPath(target);
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target, unsigned mode)
        : m_fd(CreateTemporary(target, mode, m_path)), m_error(m_fd.IsOpen() ? 0 : errno)
    {
    }
    // A path that could not be created may be another writer's file.
    ~TemporaryFile()
    {
        if (m_error == 0 && !m_kept)
            unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd.get(); }
    int openError() const { return m_error; }
    const std::string& path() const { return m_path; }

    int closeFile() { return m_fd.Reset() == 0 ? 0 : errno; }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    ZarvelFileDescriptor m_fd;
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
