/*
 * Decides whether a block may be taken while still leaving kHeadroomBytes unused. The space
 * available is the smaller of the system's available memory and what remains under the process's
 * address-space limit. A figure that cannot be read counts as UINT64_MAX, so it does not restrict
 * anything. A check installed with SetCheck replaces this calculation entirely.
 */
#include "ZarvelMemoryHeadroom.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Null means the built-in calculation is used.
std::atomic<ZarvelMemoryHeadroom::Check> gCheck{nullptr};

// MemAvailable of /proc/meminfo in bytes, or UINT64_MAX.
uint64_t MemAvailableBytes()
{
    FILE* file = fopen("/proc/meminfo", "re");
    if (file == nullptr)
        return UINT64_MAX;
    uint64_t bytes = UINT64_MAX;
    char line[256];
    while (fgets(line, sizeof line, file) != nullptr) {
        unsigned long long kib = 0;
        // Matches just the MemAvailable line. The value is in KiB, so 2048 becomes 2097152 bytes.
        if (sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            bytes = static_cast<uint64_t>(kib) * 1024;
            break;
        }
    }
    fclose(file);
    return bytes;
}

// Address space left under RLIMIT_AS, or UINT64_MAX without a limit.
uint64_t AddressSpaceLeft()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    FILE* file = fopen("/proc/self/statm", "re");
    if (file == nullptr)
        return UINT64_MAX;
    // The first field of statm is the total program size in pages; 1000 pages of 4096 bytes count
    // as 4096000 bytes used.
    unsigned long long pages = 0;
    const bool read = fscanf(file, "%llu", &pages) == 1;
    fclose(file);
    if (!read)
        return UINT64_MAX;
    const uint64_t used = static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // Usage at or above the limit gives 0, as the unsigned subtraction would wrap to a huge value.
    return used >= limit.rlim_cur ? 0 : limit.rlim_cur - used;
}

} // namespace

uint64_t ZarvelMemoryHeadroom::AvailableBytes()
{
    return std::min(MemAvailableBytes(), AddressSpaceLeft());
}

bool ZarvelMemoryHeadroom::Allows(uint64_t blockBytes)
{
    if (const Check check = gCheck.load(std::memory_order_acquire))
        return check(blockBytes);
    // Keeps the sum below from wrapping round to a small number that would pass.
    if (blockBytes > UINT64_MAX - kHeadroomBytes)
        return false;
    return blockBytes + kHeadroomBytes <= AvailableBytes();
}

// Returns the previous check so a caller can put it back; null restores the built-in calculation.
ZarvelMemoryHeadroom::Check ZarvelMemoryHeadroom::SetCheck(Check check)
{
    return gCheck.exchange(check, std::memory_order_acq_rel);
}
