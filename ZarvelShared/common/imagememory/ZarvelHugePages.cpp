#include "ZarvelHugePages.h"

#include <sys/mman.h>

#include <cstdint>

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

} // namespace ZarvelHugePages
