// The suites the emulated host adds to the basic suite.

#include <gtest/gtest.h>

#include <cstring>

#include "BasicSuite.h"
#include "HostMemoryLimit.h"
#include "HostSuites.h"
#include "PSEmulator.h"
#include "ZarvelMemoryAllocator.h"

namespace {

// Answers null when the suite is refused, so a test can check an offer in one expression. The cast
// is unchecked: Suite must be the type that belongs to this name and version.
template <typename Suite>
const Suite* Acquire(const char* name, int32_t version)
{
    const void* suite = nullptr;
    return BasicSuite::AcquireSuite(name, version, &suite) == kSPNoError ? static_cast<const Suite*>(suite) : nullptr;
}

TEST(HostSuites, OfferedOnceAnEmulatorExists)
{
    PSEmulator host;
    EXPECT_NE(Acquire<SPPluginsSuite>(kSPPluginsSuiteName, 4), nullptr);
    EXPECT_EQ(Acquire<SPPluginsSuite>(kSPPluginsSuiteName, 5), nullptr);
    EXPECT_NE(Acquire<SPAccessSuite>(kSPAccessSuiteName, 3), nullptr);
    EXPECT_EQ(Acquire<PSBufferSuite1>(kPSBufferSuiteName, 1), &HostSuites::BufferSuite());
    EXPECT_NE(Acquire<PSColorSpaceSuite1>(kPSColorSpaceSuiteName, 1), nullptr);
    EXPECT_EQ(Acquire<PSColorSpaceSuite1>(kPSColorSpaceSuiteName, 2), nullptr);
    SPPlatformAccessInfo info;
    // Filled with 0xAB first, so a 0 in byte 19 can only come from the call.
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(Acquire<SPAccessSuite>(kSPAccessSuiteName, 3)->GetAccessInfo(nullptr, &info), kSPNoError);
    EXPECT_EQ(info.bytes[19], 0);
}

TEST(HostSuites, BufferSuiteKeepsWithinTheHostsSpace)
{
    const PSBufferSuite1& buffers = HostSuites::BufferSuite();
    EXPECT_EQ(buffers.GetSpace(), 1073741824u);
    // size goes in as the wanted size and comes back as the size granted, with the second argument
    // as the least that will do.
    uint32_t size = 1073741825u;  // 1 GiB + 1: refused, the minimum is taken
    void* block = buffers.New(&size, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 4096u);
    EXPECT_EQ(buffers.GetSize(block), 4096u);
    buffers.Dispose(&block);
    EXPECT_EQ(block, nullptr);
    size = 1073741825u;
    // With a minimum of 0 there is no smaller size to fall back on, so the refusal gives null.
    EXPECT_EQ(buffers.New(&size, 0), nullptr);
    int foreign = 0;
    void* notOurs = &foreign;
    buffers.Dispose(&notOurs);  // never freed
    EXPECT_EQ(notOurs, &foreign);
    EXPECT_EQ(buffers.GetSize(notOurs), 0u);
}

TEST(HostSuites, ImageMemoryComesFromTheBufferSuite)
{
    // The allocator is initialised first, then given the suite, and only then asked for a
    // kHostSuite block. The block is freed before Release.
    ASSERT_EQ(ZarvelMemoryAllocator::Init(), 0);
    ASSERT_EQ(ZarvelMemoryAllocator::SetPSBufferSuite(&HostSuites::BufferSuite()), 0);
    void* block = ZarvelMemoryAllocator::Alloc(1 << 20, ZarvelMemoryAllocator::kHostSuite);
    ASSERT_NE(block, nullptr);
    // The suite answers 0 for a block it does not own, so the full size here shows that the block
    // came from it.
    EXPECT_EQ(HostSuites::BufferSuite().GetSize(block), 1u << 20);
    EXPECT_EQ(ZarvelMemoryAllocator::Free(block), 0);
    EXPECT_EQ(HostSuites::BufferSuite().GetSize(block), 0u);
    EXPECT_EQ(ZarvelMemoryAllocator::Release(), 0);
}

}  // namespace
