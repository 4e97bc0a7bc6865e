#include "ZarvelHugePages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZarvelMemoryAllocator.h"
#include "ZarvelUninitialisedAllocator.h"
#include "support/MemoryTestSupport.h"

namespace {

constexpr uintptr_t kHuge = ZarvelHugePages::kBytes;

bool MarkedHuge(uintptr_t address)
{
    return MappingFlags(reinterpret_cast<const void*>(address)).find(" hg ") != std::string::npos;
}

// A block of size bytes at block: it starts on a huge page, and its first
// and last whole huge pages are marked.
void ExpectWholeHugePages(const void* block, size_t size)
{
    const auto first = reinterpret_cast<uintptr_t>(block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(first % kHuge, 0u) << size << " bytes";
    EXPECT_TRUE(MarkedHuge(first)) << size << " bytes";
    EXPECT_TRUE(MarkedHuge(first + size / kHuge * kHuge - 1)) << size << " bytes";
}

// The sizes the image work asks for: exactly one huge page, a plane strip
// of the compression library (a few huge pages and a bit), a scratch image.
constexpr size_t kSizes[] = {kHuge, 5 * kHuge + 1234, 12 * kHuge + 7};

TEST(HugePages, LargeBlocksStartOnAHugePageAndAreMarkedWhole)
{
    for (const size_t size : kSizes) {
        void* block = ZarvelHugePages::Allocate(size);
        ExpectWholeHugePages(block, size);
        // Every byte is the caller's.
        std::memset(block, 0x5a, size);
        EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0x5a);
        std::free(block);
    }
}

// Scratch rows of image size and the compression library's planes (from
// the memory allocator) are first touched as the images are.
TEST(HugePages, ScratchRowsAndLibraryBlocksTakeHugePages)
{
    for (const size_t size : kSizes) {
        ZarvelUninitialisedVector<uint16_t> rows(size / sizeof(uint16_t));
        ExpectWholeHugePages(rows.data(), rows.size() * sizeof(uint16_t));

        void* block = ZarvelMemoryAllocator::Alloc(size, ZarvelMemoryAllocator::kHeap);
        ExpectWholeHugePages(block, size);
        EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
    }
}

// Only the whole huge pages inside a block are marked: a partial page at
// either end may belong to a neighbour. Shown on a fresh mapping of its
// own, so no advice that earlier blocks left behind can blur it.
TEST(HugePages, AdviceMarksOnlyTheWholeHugePagesInsideTheBlock)
{
    const size_t mapped = 10 * kHuge;
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(mapping) + kHuge - 1) / kHuge * kHuge;
    const uintptr_t block = aligned + 4096;
    const size_t size = 4 * kHuge;

    ZarvelHugePages::Advise(reinterpret_cast<void*>(block), size);

    EXPECT_FALSE(MarkedHuge(block));
    EXPECT_TRUE(MarkedHuge(aligned + kHuge));
    EXPECT_TRUE(MarkedHuge(aligned + 4 * kHuge - 1));
    EXPECT_FALSE(MarkedHuge(block + size - 1));
    munmap(mapping, mapped);
}

} // namespace
