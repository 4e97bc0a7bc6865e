/*
 * Replaces a file through a temporary neighbour, so that readers of the target path see either the
 * old or the new content. Open creates the temporary file, the caller writes through fd(), and
 * Commit flushes it and renames it into place. Until the rename has succeeded, the destructor owns
 * the temporary file and removes it.
 */
#include "ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace {

// One hook for the whole process, created at first use.
std::function<void()>& BeforeRenameHook()
{
    static std::function<void()> hook;
    return hook;
}

std::string Folder(const std::string& path)
{
    // "a.png" gives ".", "/a.png" gives "/" and "/x/a.png" gives "/x". The temporary file must
    // share the target's folder, as rename cannot cross file systems.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ReplacementFile::~ReplacementFile()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_committed && !m_temporary.empty())
        unlink(m_temporary.c_str());
}

int ReplacementFile::Open(const std::string& target)
{
    if (target.empty() || target.back() == '/')
        return EINVAL;
    m_target = target;
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    mode_t mode = 0666;
    struct stat existing {};
    const bool replacing = stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode))
        return EISDIR;
    if (replacing)
        mode = existing.st_mode & 07777;
    std::random_device entropy;
    for (int attempt = 0; attempt < 50; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".kv%08x", static_cast<unsigned>(entropy()));
        m_temporary = Folder(target) + "/." + name + suffix;
        // O_EXCL makes sure an existing file is never opened; a name clash only leads to another
        // random suffix.
        m_fd = open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        // With the name cleared, the destructor does not unlink a path this object did not create.
        m_temporary.clear();
        return error;
    }
    // The umask may have narrowed an existing file's bits.
    if (replacing)
        fchmod(m_fd, mode);
    return 0;
}

int ReplacementFile::Commit()
{
    if (m_fd < 0)
        return EBADF;
    if (fsync(m_fd) != 0)
        return errno;
    const int closed = close(m_fd);
    // Cleared even when close failed, so the destructor cannot close the same number twice.
    m_fd = -1;
    if (closed != 0)
        return errno;
    if (BeforeRenameHook())
        BeforeRenameHook()();
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return errno;
    // Set only after the rename, since it stops the destructor's unlink.
    m_committed = true;
    const int folder = open(Folder(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

void ReplacementFile::SetBeforeRenameHook(std::function<void()> hook)
{
    BeforeRenameHook() = std::move(hook);
}
