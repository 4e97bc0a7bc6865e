#include "ZarvelAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "ZarvelFileUtils.h"
#include "ZarvelPosixHandles.h"

namespace ZarvelAtomicFile {
namespace {

constexpr const char* kTemporaryMark = ".tmp-";

std::atomic<void (*)()> gBeforeRename{nullptr};

// A hidden name beside the target that no other writer picks: process id,
// a per-process counter and the clock. The target's name is shortened (at
// a character's start) as far as the whole must fit a folder entry; the
// numbers alone keep it unique.
std::string TemporaryPath(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::string name;
    GetFileNameFromFullPath(path, name);
    const std::string suffix = kTemporaryMark + std::to_string(getpid()) + "-" +
                               std::to_string(counter.fetch_add(1)) + "-" + std::to_string(now.tv_nsec);
    const size_t room = NAME_MAX - 1 - suffix.size();
    if (name.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return FolderOfPath(path) + "/." + name + suffix;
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

// Creates and locks a new file at a fresh temporary path; the descriptor,
// or -1 with errno set. A file that a sweeper removed between its creation
// and its lock is given up for another.
int CreateTemporary(const std::string& target, unsigned mode, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = TemporaryPath(target);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat about {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &about) == 0 && about.st_nlink > 0)
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool AllDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Removes path when it is a file that no one holds locked.
bool RemoveIfStale(const std::string& path)
{
    const ZarvelFileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    if (!fd.IsOpen() || fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // Still the file that was locked under that name.
    if (lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev)
        return false;
    return unlink(path.c_str()) == 0;
}

// The extended attributes of the file at path (ACLs among them) on the
// descriptor's file, each one the system lets this process set.
void CopyAttributes(const std::string& path, int to)
{
    std::vector<char> names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = listxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return;
        names.resize(static_cast<size_t>(size));
        const ssize_t got = listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return;
        names.clear();
    }
    std::vector<char> value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0)
            static_cast<void>(fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0));
    }
}

FileIdentity IdentityOfStat(const struct stat& about)
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = about.st_dev;
    identity.inode = about.st_ino;
    identity.size = about.st_size;
    identity.modifiedSeconds = about.st_mtim.tv_sec;
    identity.modifiedNanoseconds = about.st_mtim.tv_nsec;
    return identity;
}

// Renames from to a path where nothing is; EEXIST when something is.
// Where the file system has no such rename, a hard link does the same.
int RenameToFree(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

} // namespace

FileIdentity IdentityOf(const std::string& path)
{
    struct stat about {};
    return stat(path.c_str(), &about) == 0 ? IdentityOfStat(about) : FileIdentity{};
}

FileIdentity IdentityOfDescriptor(int fd)
{
    struct stat about {};
    return fstat(fd, &about) == 0 ? IdentityOfStat(about) : FileIdentity{};
}

int Replace(const std::string& path, const void* bytes, size_t length, unsigned newFileMode)
{
    Writer writer;
    if (const int error = writer.Open(path, newFileMode))
        return error;
    if (const int error = WriteAll(writer.fd(), static_cast<const char*>(bytes), length))
        return error;
    return writer.Commit();
}

Writer::~Writer()
{
    if (!m_committed && !m_temporary.empty())
        unlink(m_temporary.c_str());
}

int Writer::Open(const std::string& path, unsigned newFileMode)
{
    if (m_file.IsOpen())
        return EBUSY;
    if (path.empty() || path.back() == '/')
        return EINVAL;
    struct stat existing {};
    const bool replacing = stat(path.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode))
        return EISDIR;
    RemoveStaleTemporaries(FolderOfPath(path));
    m_path = path;
    m_file.Adopt(CreateTemporary(path, newFileMode, m_temporary));
    if (!m_file.IsOpen()) {
        const int error = errno;
        m_temporary.clear();
        return error;
    }
    // The replacement is the old file's as far as the system lets this
    // process make it so: its owner and group (a change of owner clears
    // the set-id bits, so the mode follows), its bits, which the umask may
    // have narrowed, and its extended attributes.
    if (replacing) {
        // Only a privileged writer may give a file away; anyone may pass
        // it to a group of their own.
        if (fchown(m_file.get(), existing.st_uid, existing.st_gid) != 0)
            static_cast<void>(fchown(m_file.get(), static_cast<uid_t>(-1), existing.st_gid));
        fchmod(m_file.get(), existing.st_mode & 07777);
        CopyAttributes(path, m_file.get());
    }
    return 0;
}

void Writer::StartWriteback() const
{
    // Only a hint: a failure here shows again in Commit's fsync.
    if (m_file.IsOpen())
        static_cast<void>(sync_file_range(m_file.get(), 0, 0, SYNC_FILE_RANGE_WRITE));
}

void Writer::ReplaceOnlyIf(const FileIdentity& expected)
{
    m_guarded = true;
    m_expected = expected;
}

int Writer::Flush()
{
    if (!m_file.IsOpen())
        return EBADF;
    if (!m_flushed && fsync(m_file.get()) != 0)
        return errno;
    m_flushed = true;
    return 0;
}

int Writer::Commit()
{
    if (const int error = Flush())
        return error;
    if (void (*hook)() = gBeforeRename.load())
        hook();
    if (!m_guarded)
        return Finish(m_path, false);
    // A file that was to be new is put there only while the name is free;
    // one that was read is replaced only while it is still that file (a
    // change in the moment between the look and the rename is not seen).
    if (!m_expected.exists) {
        const int error = Finish(m_path, true);
        return error == EEXIST ? ESTALE : error;
    }
    if (IdentityOf(m_path) != m_expected)
        return ESTALE;
    return Finish(m_path, false);
}

int Writer::CommitAs(const std::string& path)
{
    if (const int error = Flush())
        return error;
    return Finish(path, true);
}

int Writer::Finish(const std::string& path, bool mustBeFree)
{
    if (mustBeFree) {
        if (const int error = RenameToFree(m_temporary, path))
            return error;
    } else if (rename(m_temporary.c_str(), path.c_str()) != 0) {
        return errno;
    }
    m_committed = true;
    // The lock goes with the descriptor, once the temporary name is gone.
    const int closed = m_file.Reset();
    FlushFolder(FolderOfPath(path));
    return closed == 0 ? 0 : errno;
}

void Writer::SetBeforeRenameHook(void (*hook)())
{
    gBeforeRename.store(hook);
}

bool IsTemporaryName(const std::string& name)
{
    // ".NAME.tmp-PID-COUNTER-NANOSECONDS"
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2)
        return false;
    const size_t start = mark + std::strlen(kTemporaryMark);
    const size_t first = name.find('-', start);
    const size_t second = first == std::string::npos ? first : name.find('-', first + 1);
    return second != std::string::npos && AllDigits(name, start, first) && AllDigits(name, first + 1, second) &&
           AllDigits(name, second + 1, name.size());
}

int RemoveStaleTemporaries(const std::string& folder)
{
    const ZarvelDirectoryHandle directory(opendir(folder.c_str()));
    if (!directory)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (IsTemporaryName(name) && RemoveIfStale(folder + "/" + name))
            ++removed;
    }
    return removed;
}

} // namespace ZarvelAtomicFile
