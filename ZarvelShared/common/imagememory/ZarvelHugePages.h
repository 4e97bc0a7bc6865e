#pragma once

#include <cstddef>

// Large image blocks are first touched row by row, one page fault per
// 4 KiB page. Marked for transparent huge pages, each fault maps 2 MiB
// instead. Only the whole huge pages inside a block are marked, so nothing
// outside it is ever mapped on its behalf and the peak stays its own.
namespace ZarvelHugePages {

constexpr size_t kBytes = size_t{2} << 20;

// Marks the huge pages that lie wholly inside [block, block + size); blocks
// holding none are left alone. A kernel without them ignores the mark.
void Advise(void* block, size_t size);

} // namespace ZarvelHugePages
