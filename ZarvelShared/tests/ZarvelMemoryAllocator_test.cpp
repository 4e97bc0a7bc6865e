/*
 * Checks the process-wide allocator that hands out blocks from the heap, from memory maps or from
 * the host's buffer suite, and the block records behind it. Alloc creates the singleton if needed,
 * picks a source and records the block; Free and GetBufSize look the address up in those records;
 * Release reports and frees what is left. Failures are logged as numbered events, often one from
 * the block and one from Alloc, so the tests count them in the log. The fixture drops the
 * singleton around each test, since it would otherwise carry blocks and suite into the next.
 */
#include "ZarvelMemoryAllocator.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelMemoryHeadroom.h"
#include "support/MemoryTestSupport.h"

namespace {

// A host buffer suite on the heap that counts its calls.
struct FakeHostSuite {
    // Shared by the whole process because the suite's plain function pointers carry no state;
    // Suite() resets them for each test.
    static inline int newCalls = 0;
    static inline int disposeCalls = 0;
    static inline int32_t lastMinimum = 0;
    static inline bool lastHadHint = false;
    static inline bool refuse = false;

    static char* New(int32_t* requested, int32_t minimum)
    {
        ++newCalls;
        lastMinimum = minimum;
        lastHadHint = requested != nullptr;
        // A request for 0 bytes relies on malloc(0) giving a non-null pointer, as glibc does.
        return refuse ? nullptr : static_cast<char*>(malloc(static_cast<size_t>(minimum)));
    }
    static void Dispose(char** buffer)
    {
        ++disposeCalls;
        free(*buffer);
        *buffer = nullptr;
    }
    static int32_t GetSize(char*) { return 0; }
    static int32_t GetSpace() { return INT32_MAX; }

    // Call it before setting refuse or making the calls to be counted, as it clears all five
    // fields. The suite itself is static, so its address stays valid after the test.
    static const PSBufferSuite1* Suite()
    {
        static const PSBufferSuite1 suite{&New, &Dispose, &GetSize, &GetSpace};
        newCalls = disposeCalls = 0;
        lastMinimum = 0;
        lastHadHint = false;
        refuse = false;
        return &suite;
    }
};

class MemoryAllocator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Release may log blocks left over from earlier, so the singleton goes before the log is
        // cleared.
        ForgetSingleton();
        ZarvelErrors::ClearErrorLog();
    }
    void TearDown() override { ForgetSingleton(); }

    static void ForgetSingleton()
    {
        // Release without a singleton would itself log a 1003.
        if (ZarvelMemoryAllocator::IsInitialised())
            (void)ZarvelMemoryAllocator::Release();
    }
    static std::string Log() { return ReadFileText(ZarvelErrors::LogPath()); }
    static int Events(int code) { return CountOccurrences(Log(), "Event (" + std::to_string(code) + ")"); }

    // Built before SetUp and destroyed after TearDown, so it is in place for the log writes of
    // both.
    ScopedTestHome home;
};

TEST_F(MemoryAllocator, HeapWithoutHeadroomGivesNothingAndLeavesNoRecord)
{
    const ScopedHeadroom refuse(&ScopedHeadroom::Refuse);
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(4096, ZarvelMemoryAllocator::kHeap), nullptr);
    EXPECT_EQ(CountOccurrences(Log(), "ZarvelMemoryBlock::AllocFromSystem> Allocation would not leave enough headroom!\n"), 1);
    // A refusal counts twice: one 1002 from the block and one from Alloc.
    EXPECT_EQ(Events(1002), 2);
    // Returns 0 although Init was never called: the failed Alloc had already made the singleton.
    ASSERT_EQ(ZarvelMemoryAllocator::Release(), 0);
    EXPECT_EQ(CountOccurrences(Log(), "not released"), 0);
}

TEST_F(MemoryAllocator, HeadroomIsJudgedAgainstAvailableMemoryNotOvercommit)
{
    const uint64_t available = ZarvelMemoryHeadroom::AvailableBytes();
    // Guards the subtraction below against going under zero. Asking for available minus half of
    // the headroom would leave only 8 MiB, less than the 16 MiB kept back.
    ASSERT_GT(available, ZarvelMemoryHeadroom::kHeadroomBytes);
    ASSERT_LT(available, UINT64_MAX);
    EXPECT_TRUE(ZarvelMemoryHeadroom::Allows(1 << 20));
    // A block that would eat into the last 16 MiB is refused, although the
    // kernel would happily promise it.
    EXPECT_FALSE(ZarvelMemoryHeadroom::Allows(available - ZarvelMemoryHeadroom::kHeadroomBytes / 2));
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(available, ZarvelMemoryAllocator::kHeap), nullptr);
    EXPECT_EQ(Events(1002), 2);
}

TEST_F(MemoryAllocator, AnySourceFallsToTheMemoryMapWhenTheHeapRefuses)
{
    const ScopedHeadroom refuse(&ScopedHeadroom::Refuse);
    auto* block = static_cast<unsigned char*>(ZarvelMemoryAllocator::Alloc(8192, ZarvelMemoryAllocator::kAny));
    ASSERT_NE(block, nullptr);
    memset(block, 0xA5, 8192);
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(block), 8192u);
    // The block stays unfreed on purpose, as Release's report is what tells its source.
    ASSERT_EQ(ZarvelMemoryAllocator::Release(), 0);
    EXPECT_EQ(CountOccurrences(Log(), "Size: 8192 bytes, Source: Memory Map\n"), 1);
}

TEST_F(MemoryAllocator, AnySourceFallsToTheHostSuiteLast)
{
    const PSBufferSuite1* suite = FakeHostSuite::Suite();
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(suite), 0);
    const ScopedHeadroom refuse(&ScopedHeadroom::Refuse);
    // No anonymous map can be zero bytes long, so the suite is the last resort.
    void* block = ZarvelMemoryAllocator::Alloc(0, ZarvelMemoryAllocator::kAny);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FakeHostSuite::newCalls, 1);
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
    EXPECT_EQ(FakeHostSuite::disposeCalls, 1);
}

TEST_F(MemoryAllocator, UnknownSourceIsRefused)
{
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(64, 7), nullptr);
    // The source is checked up front, so no 1002 from Alloc follows the 1005.
    EXPECT_EQ(Events(1005), 1);
    EXPECT_EQ(Events(1002), 0);
}

TEST_F(MemoryAllocator, HostSuiteGetsA32BitSizeAndNoHint)
{
    const PSBufferSuite1* suite = FakeHostSuite::Suite();
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(suite), 0);
    void* block = ZarvelMemoryAllocator::Alloc(1000, ZarvelMemoryAllocator::kHostSuite);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FakeHostSuite::lastMinimum, 1000);
    EXPECT_FALSE(FakeHostSuite::lastHadHint);
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(block), 1000u);
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
    EXPECT_EQ(FakeHostSuite::disposeCalls, 1);
}

TEST_F(MemoryAllocator, HostSuiteRefusesSizesAbove32Bits)
{
    const PSBufferSuite1* suite = FakeHostSuite::Suite();
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(suite), 0);
    // The widening to size_t comes before the + 1, which would overflow in int32_t. 2147483648
    // fits no int32_t, so the block refuses it before calling the suite.
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(size_t{INT32_MAX} + 1, ZarvelMemoryAllocator::kHostSuite), nullptr);
    EXPECT_EQ(FakeHostSuite::newCalls, 0);
    EXPECT_EQ(Events(1005), 1);
    EXPECT_EQ(Events(1002), 1);
}

TEST_F(MemoryAllocator, HostSuiteFailures)
{
    // Without a suite: 1005 from the block, 1002 from Alloc.
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(16, ZarvelMemoryAllocator::kHostSuite), nullptr);
    EXPECT_EQ(Events(1005), 1);
    EXPECT_EQ(Events(1002), 1);
    // A suite that refuses: 1002 from the block and from Alloc.
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(FakeHostSuite::Suite()), 0);
    FakeHostSuite::refuse = true;
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(16, ZarvelMemoryAllocator::kHostSuite), nullptr);
    // The count runs on: one from the missing suite plus two from the refusal.
    EXPECT_EQ(Events(1002), 3);
}

TEST_F(MemoryAllocator, FreeOfUnknownOrNoAddressFreesNothing)
{
    void* block = ZarvelMemoryAllocator::Alloc(100, ZarvelMemoryAllocator::kHeap);
    ASSERT_NE(block, nullptr);
    int onStack = 0;
    EXPECT_EQ(ZarvelMemoryAllocator::Free(nullptr), 1005);
    EXPECT_EQ(ZarvelMemoryAllocator::Free(&onStack), 1005);
    // Only the exact start of a block is known to the allocator, not an address inside it.
    EXPECT_EQ(ZarvelMemoryAllocator::Free(static_cast<char*>(block) + 1), 1005);
    EXPECT_EQ(Events(1005), 3);
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(block), 100u);
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
    // The record went with the first Free; the stale address is only looked up, so this is a
    // refusal and not a double free.
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 1005);
}

TEST_F(MemoryAllocator, EveryOperationBeforeInitReports1003)
{
    int onStack = 0;
    EXPECT_EQ(ZarvelMemoryAllocator::Free(&onStack), 1003);
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(&onStack), 0u);
    EXPECT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(nullptr), 1003);
    EXPECT_EQ(ZarvelMemoryAllocator::Release(), 1003);
    // GetBufSize answers 0, yet it logs its 1003 like the three others.
    EXPECT_EQ(Events(1003), 4);
    EXPECT_FALSE(ZarvelMemoryAllocator::IsInitialised());
}

TEST_F(MemoryAllocator, GetBufSizeIsExactlyTheRequestedSize)
{
    struct Case {
        size_t size;
        int source;
    };
    // 4097 is one byte over a 4096-byte page, so a size rounded up to whole pages would show.
    // Source 2 is the memory map, 3 the heap, and 4 names no single source.
    const Case cases[] = {{1, 2}, {1, 3}, {4097, 2}, {4097, 3}, {4097, 4}, {(1 << 20) + 3, 4}};
    for (const Case& c : cases) {
        void* block = ZarvelMemoryAllocator::Alloc(c.size, c.source);
        ASSERT_NE(block, nullptr) << c.size << " from " << c.source;
        EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(block), c.size) << c.size << " from " << c.source;
        EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
    }
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(nullptr), 0u);
    EXPECT_EQ(Events(1005), 1);
}

TEST_F(MemoryAllocator, InitKeepsTheFirstSingleton)
{
    ASSERT_EQ(ZarvelMemoryAllocator::Init(std::make_unique<ZarvelMemoryAllocator>()), 0);
    void* block = ZarvelMemoryAllocator::Alloc(32, ZarvelMemoryAllocator::kHeap);
    // Succeeds but drops the new allocator; replacing the first would lose the record of block.
    ASSERT_EQ(ZarvelMemoryAllocator::Init(std::make_unique<ZarvelMemoryAllocator>()), 0);
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(block), 32u);
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
}

TEST_F(MemoryAllocator, ResetForgetsBlocksAndSuiteWithoutFreeing)
{
    const PSBufferSuite1* suite = FakeHostSuite::Suite();
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(suite), 0);
    auto* block = static_cast<char*>(ZarvelMemoryAllocator::Alloc(48, ZarvelMemoryAllocator::kHostSuite));
    ASSERT_NE(block, nullptr);
    ZarvelMemoryAllocator::Reset();
    EXPECT_EQ(FakeHostSuite::disposeCalls, 0);
    // 1005 and not 1003: Reset empties the singleton but keeps it.
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 1005);
    EXPECT_EQ(ZarvelMemoryAllocator::Alloc(48, ZarvelMemoryAllocator::kHostSuite), nullptr);  // suite forgotten
    memset(block, 1, 48);  // still ours
    // The allocator no longer knows the block, so the test has to give it back itself.
    FakeHostSuite::Dispose(&block);
}

TEST_F(MemoryAllocator, ReleaseReportsAndFreesEveryBlockInAddressOrder)
{
    const PSBufferSuite1* suite = FakeHostSuite::Suite();
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(suite), 0);
    void* fromSuite = ZarvelMemoryAllocator::Alloc(10, ZarvelMemoryAllocator::kHostSuite);
    void* fromMap = ZarvelMemoryAllocator::Alloc(20, ZarvelMemoryAllocator::kMemoryMap);
    void* fromHeap = ZarvelMemoryAllocator::Alloc(30, ZarvelMemoryAllocator::kHeap);
    ASSERT_TRUE(fromSuite && fromMap && fromHeap);
    ZarvelErrors::ClearErrorLog();
    ASSERT_EQ(ZarvelMemoryAllocator::Release(), 0);
    EXPECT_FALSE(ZarvelMemoryAllocator::IsInitialised());
    EXPECT_EQ(FakeHostSuite::disposeCalls, 1);

    // The sizes 10, 20 and 30 tell the blocks apart. Their addresses differ from run to run, so
    // the expected lines are sorted by address, the first member of each pair.
    std::vector<std::pair<uintptr_t, std::string>> expected = {
        {reinterpret_cast<uintptr_t>(fromSuite), "Size: 10 bytes, Source: Photoshop Memory"},
        {reinterpret_cast<uintptr_t>(fromMap), "Size: 20 bytes, Source: Memory Map"},
        {reinterpret_cast<uintptr_t>(fromHeap), "Size: 30 bytes, Source: System Memory"}};
    std::sort(expected.begin(), expected.end());
    std::string lines;
    for (const auto& [address, tail] : expected) {
        char line[200];
        // The log shows just the low 32 bits: 0x7f0012345678 appears as 0x12345678. Sorting uses
        // the full address, which can give another order.
        snprintf(line, sizeof line, "ZarvelMemoryAllocator::Release> Memory block not released! Address: 0x%08x, %s\n",
                 static_cast<unsigned>(address & 0xFFFFFFFFu), tail.c_str());
        lines += line;
    }
    EXPECT_EQ(Log(), lines);
}

TEST(MemoryBlock, SourceNames)
{
    EXPECT_STREQ(ZarvelMemoryBlock::SourceName(1), "Photoshop Memory");
    EXPECT_STREQ(ZarvelMemoryBlock::SourceName(2), "Memory Map");
    EXPECT_STREQ(ZarvelMemoryBlock::SourceName(3), "System Memory");
    EXPECT_STREQ(ZarvelMemoryBlock::SourceName(4), "UNKNOWN!");
    EXPECT_STREQ(ZarvelMemoryBlock::SourceName(0), "UNKNOWN!");
}

TEST(MemoryBlock, DestroyingARecordFreesItsMemoryAndResetForgetsIt)
{
    const PSBufferSuite1* suite = FakeHostSuite::Suite();
    {
        ZarvelMemoryBlock block;
        ASSERT_NE(block.AllocFromPS(8, suite), nullptr);
        EXPECT_EQ(block.GetSource(), ZarvelMemoryBlock::kSourceHostSuite);
    }
    EXPECT_EQ(FakeHostSuite::disposeCalls, 1);
    ZarvelMemoryBlock kept;
    void* address = kept.AllocFromMemoryMap(4096);
    ASSERT_NE(address, nullptr);
    kept.Reset();
    EXPECT_EQ(kept.Address(), nullptr);
    EXPECT_EQ(kept.GetSource(), ZarvelMemoryBlock::kSourceNone);
    // Reset gave up the mapping without unmapping it, so the test does.
    EXPECT_EQ(munmap(address, 4096), 0);
}

// Named for the thread-sanitizer run: the block map under concurrent use.
TEST_F(MemoryAllocator, ConcurrentAllocAndFreeKeepTheMapWhole)
{
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    // One counter per thread, read after the joins, so the test itself needs no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                // Sizes never repeat across threads: thread 0 ends at 64 + 499 = 563 and thread 1
                // starts at 564. A record mixed up between threads therefore shows as a wrong
                // size.
                const size_t size = 64 + static_cast<size_t>(t * kRounds + i);
                void* block = ZarvelMemoryAllocator::Alloc(size, i % 2 == 0 ? 3 : 2);
                if (block == nullptr || ZarvelMemoryAllocator::GetBufSize(block) != size ||
                    ZarvelMemoryAllocator::Free(block) != 0)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    ZarvelErrors::ClearErrorLog();
    ASSERT_EQ(ZarvelMemoryAllocator::Release(), 0);
    // Each block was freed, so Release has nothing to report.
    EXPECT_EQ(Log(), "");
}

} // namespace
