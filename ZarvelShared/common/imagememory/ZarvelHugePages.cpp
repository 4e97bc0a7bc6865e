#include "ZarvelHugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace ZarvelHugePages {

void Advise(void* block, size_t size)
{
    const auto first = reinterpret_cast<uintptr_t>(block);
    if (block == nullptr || size < kBytes || first > UINTPTR_MAX - size)
        return;
    const uintptr_t begin = (first + kBytes - 1) / kBytes * kBytes;
    const uintptr_t end = (first + size) / kBytes * kBytes;
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* Allocate(size_t size)
{
    if (size < kBytes)
        return std::malloc(size == 0 ? 1 : size);
    // The alignment costs address space only: the C library maps the
    // block with room to spare and hands out its aligned part.
    void* block = nullptr;
    if (posix_memalign(&block, kBytes, size) != 0)
        return nullptr;
    Advise(block, size);
    return block;
}

} // namespace ZarvelHugePages
