/*
 * Tests each request alone against the space less the reserve; blocks already granted are not
 * subtracted.
 */
#include "HostMemoryLimit.h"

#include <atomic>

namespace {
std::atomic<int64_t> sReserveBytes{0};
}

void HostMemoryLimit::SetReserveBytes(int64_t bytes)
{
    sReserveBytes = bytes < 0 ? 0 : bytes;
}

int64_t HostMemoryLimit::ReserveBytes()
{
    return sReserveBytes;
}

bool HostMemoryLimit::Allows(int64_t size)
{
    return size >= 0 && size <= kSpace - sReserveBytes;
}
