#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

MappedFile::~MappedFile()
{
    if (m_data && m_size)
        munmap(m_data, m_size);
}

int MappedFile::Open(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat about {};
    int error = 0;
    if (fstat(fd, &about) != 0)
        error = errno;
    else if (!S_ISREG(about.st_mode))
        error = EISDIR;
    else if (about.st_size > 0) {
        void* data = mmap(nullptr, static_cast<size_t>(about.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            error = errno;
        } else {
            m_data = data;
            m_size = static_cast<size_t>(about.st_size);
            madvise(m_data, m_size, MADV_SEQUENTIAL);
        }
    }
    close(fd);
    return error;
}

void MappedFile::ReleasePages() const
{
    if (m_data && m_size)
        madvise(m_data, m_size, MADV_DONTNEED);
}
