#include "MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// The mappings a bus error may come from, for the signal handler: lock-free
// slots, each a mapping's start and length (0 when free).
constexpr int kGuardedMappings = 64;
struct GuardedMapping {
    std::atomic<uintptr_t> start{0};
    std::atomic<size_t> length{0};
    std::atomic<bool> faulted{false};
};
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);
GuardedMapping gMappings[kGuardedMappings];
struct sigaction gPreviousBusAction {};
uintptr_t gPageBytes = 4096;

// A page past the end of a shortened file: zeros from there to the end of
// the mapping, so the reader goes on and the loader refuses the file.
// Anything else goes to the handler there was before, or ends the process
// as it would have.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardedMapping& mapping : gMappings) {
        const uintptr_t start = mapping.start.load();
        const size_t length = mapping.length.load();
        if (start == 0 || at < start || at >= start + length)
            continue;
        const uintptr_t page = at & ~(gPageBytes - 1);
        const uintptr_t end = (start + length + gPageBytes - 1) & ~(gPageBytes - 1);
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                 0) != MAP_FAILED) {
            mapping.faulted.store(true);
            return;
        }
    }
    if ((gPreviousBusAction.sa_flags & SA_SIGINFO) && gPreviousBusAction.sa_sigaction) {
        gPreviousBusAction.sa_sigaction(signal, info, context);
    } else if (gPreviousBusAction.sa_handler != SIG_DFL && gPreviousBusAction.sa_handler != SIG_IGN) {
        gPreviousBusAction.sa_handler(signal);
    } else {
        // Returning re-runs the access, which now ends the process.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
    }
}

void InstallBusHandler()
{
    static const bool installed = [] {
        gPageBytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &gPreviousBusAction) == 0;
    }();
    static_cast<void>(installed);
}

int Guard(void* data, size_t length)
{
    for (int slot = 0; slot < kGuardedMappings; ++slot) {
        uintptr_t free = 0;
        if (gMappings[slot].start.compare_exchange_strong(free, reinterpret_cast<uintptr_t>(data))) {
            gMappings[slot].faulted.store(false);
            gMappings[slot].length.store(length);
            return slot;
        }
    }
    return -1;
}

} // namespace

MappedFile::~MappedFile()
{
    if (m_slot >= 0) {
        gMappings[m_slot].length.store(0);
        gMappings[m_slot].start.store(0);
    }
    if (m_data && m_size)
        munmap(m_data, m_size);
    if (m_fd >= 0)
        close(m_fd);
}

int MappedFile::Open(const std::string& path)
{
    // The kind first, so that no pipe or device is opened at all; the
    // descriptor's own kind again, in case the name changed meanwhile.
    struct stat about {};
    if (stat(path.c_str(), &about) != 0)
        return errno;
    m_kind = about.st_mode;
    if (!S_ISREG(about.st_mode))
        return ENODEV;
    m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return errno;
    if (fstat(m_fd, &about) != 0)
        return errno;
    m_kind = about.st_mode;
    if (!S_ISREG(about.st_mode))
        return ENODEV;
    m_identity = ZarvelAtomicFile::IdentityOfDescriptor(m_fd);
    if (about.st_size == 0)
        return 0;
    InstallBusHandler();
    void* data = mmap(nullptr, static_cast<size_t>(about.st_size), PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (data == MAP_FAILED)
        return errno;
    m_data = data;
    m_size = static_cast<size_t>(about.st_size);
    m_slot = Guard(m_data, m_size);
    madvise(m_data, m_size, MADV_SEQUENTIAL);
    return 0;
}

bool MappedFile::Changed() const
{
    if (m_slot >= 0 && gMappings[m_slot].faulted.load())
        return true;
    return m_fd >= 0 && ZarvelAtomicFile::IdentityOfDescriptor(m_fd) != m_identity;
}

void MappedFile::ReleasePages() const
{
    if (m_data && m_size)
        madvise(m_data, m_size, MADV_DONTNEED);
}
