#pragma once

#include <cstdint>

#include "ZarvelExport.h"

// Whether a block may be taken from the heap and still leave 16 MiB for
// everything else. On Linux a heap request almost never fails (memory is
// overcommitted), so instead of probing with a second allocation the check
// compares against what the kernel reports: MemAvailable, and the address
// space left under RLIMIT_AS. Tests replace the check with their own.
class ZARVEL_EXPORT ZarvelMemoryHeadroom {
public:
    static constexpr uint64_t kHeadroomBytes = 16777216;

    // A replacement check: true when blockBytes may be taken.
    using Check = bool (*)(uint64_t blockBytes);

    // True when blockBytes plus the headroom fit in the memory that the
    // system reports as available right now.
    static bool Allows(uint64_t blockBytes);

    // Installs a replacement (null restores the system check) and returns
    // the previous one. Process-wide; meant for tests and benchmarks.
    static Check SetCheck(Check check);

    // What the system check compares against: the smaller of MemAvailable
    // and the address space left under RLIMIT_AS; UINT64_MAX when neither
    // can be read.
    static uint64_t AvailableBytes();
};
