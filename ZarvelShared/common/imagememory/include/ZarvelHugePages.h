#pragma once

#include <cstddef>

#include "ZarvelExport.h"

// Large image blocks are first touched row by row, one page fault per
// 4 KiB page. Marked for transparent huge pages, each fault maps 2 MiB
// instead. Only the whole huge pages inside a block are marked, so nothing
// outside it is ever mapped on its behalf and the peak stays its own.
namespace ZarvelHugePages {

constexpr size_t kBytes = size_t{2} << 20;

// Marks the huge pages that lie wholly inside [block, block + size); blocks
// holding none are left alone. A kernel without them ignores the mark.
ZARVEL_EXPORT void Advise(void* block, size_t size);

// A heap block of size bytes (null when there is no memory), freed with
// free(). From kBytes up it starts on a huge page and its whole huge pages
// are marked: a block of n huge pages and a bit is first touched in n
// faults and a few small ones, not in 512 a huge page.
ZARVEL_EXPORT void* Allocate(size_t size);

} // namespace ZarvelHugePages
