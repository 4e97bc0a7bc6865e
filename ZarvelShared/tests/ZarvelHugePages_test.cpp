#include "ZarvelHugePages.h"

#include <gtest/gtest.h>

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

} // namespace
