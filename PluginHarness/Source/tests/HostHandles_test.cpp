/*
 * Checks the handle callbacks a plug-in receives, the host's own entry points beside them and the
 * handle suite, all of which work on the same kind of Handle. A handle is created, locked to get
 * at its bytes, unlocked, resized and disposed of, and a resize is refused while a lock is held.
 * The handle totals and the memory reserve are process-wide, so the totals are compared with a
 * baseline and the reserve is set back to 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "HostHandles.h"
#include "HostMemoryLimit.h"
#include "support/SuiteFixtures.h"

namespace {

const HandleProcs& Procs()
{
    return HostHandles::Procs();
}

TEST(HostHandles, RecordShape)
{
    EXPECT_EQ(Procs().handleProcsVersion, 1);
    EXPECT_EQ(Procs().numHandleProcs, 7);
}

TEST(HostHandles, NewSizeLockAndDispose)
{
    const int64_t count = HostHandles::HandleCount();
    const int64_t bytes = HostHandles::HandleBytes();
    Handle h = Procs().newProc(100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HostHandles::HandleCount(), count + 1);
    EXPECT_EQ(HostHandles::HandleBytes(), bytes + 100);
    EXPECT_EQ(Procs().getSizeProc(h), 100);

    auto* p = static_cast<uint8_t*>(Procs().lockProc(h, true));
    ASSERT_NE(p, nullptr);
    // Marks the last of the 100 bytes, the one a resize that copied too little would lose.
    p[99] = 7;
    EXPECT_EQ(Procs().setSizeProc(h, 200), kMemFullErr) << "a locked block does not move";
    Procs().unlockProc(h);
    EXPECT_EQ(Procs().setSizeProc(h, 200), 0);
    EXPECT_EQ(HostHandles::HandleBytes(), bytes + 200);
    p = static_cast<uint8_t*>(Procs().lockProc(h, false));
    EXPECT_EQ(p[99], 7) << "resizing keeps the bytes";
    Procs().unlockProc(h);

    Procs().disposeProc(h);
    EXPECT_EQ(HostHandles::HandleCount(), count);
    EXPECT_EQ(HostHandles::HandleBytes(), bytes);
    Procs().disposeProc(nullptr);
    EXPECT_EQ(Procs().getSizeProc(nullptr), 0);
}

// The host's own buffers are not cleared, but a plug-in never sees what
// they held: its new handles and the bytes a handle grows by are 0.
TEST(HostHandles, APlugInsBytesAreZeroWhereTheHostsBuffersWere)
{
    // Each round fills a block of 1 MiB with 0xA5 and disposes of it just before a plug-in handle
    // of the same size is made. The allocator may then hand the same memory out again, and
    // leftovers would show as bytes other than 0.
    constexpr int32_t kSize = 1 << 20;
    for (int round = 0; round < 3; ++round) {
        Handle hosts = HostHandles::NewForOverwrite(kSize);
        ASSERT_NE(hosts, nullptr);
        std::memset(HostHandles::Lock(hosts, false), 0xA5, kSize);
        HostHandles::Dispose(hosts);
        Handle h = Procs().newProc(kSize);
        ASSERT_NE(h, nullptr);
        const auto* bytes = static_cast<const uint8_t*>(HostHandles::Lock(h, false));
        EXPECT_EQ(std::count(bytes, bytes + kSize, 0), kSize) << round;
        HostHandles::Unlock(h);
        Procs().disposeProc(h);
    }
    Handle h = Procs().newProc(64);
    ASSERT_NE(h, nullptr);
    std::memset(HostHandles::Lock(h, false), 0xA5, 64);
    HostHandles::Unlock(h);
    // Shrinking to 8 and growing back to 64 brings in 56 bytes that held 0xA5 before. They must
    // read as 0, while the first 8 keep their value.
    ASSERT_EQ(Procs().setSizeProc(h, 8), 0);
    ASSERT_EQ(Procs().setSizeProc(h, 64), 0);
    const auto* bytes = static_cast<const uint8_t*>(HostHandles::Lock(h, false));
    EXPECT_EQ(std::count(bytes, bytes + 8, 0xA5), 8) << "what it held stays";
    EXPECT_EQ(std::count(bytes + 8, bytes + 64, 0), 56) << "what it grew by is 0";
    HostHandles::Unlock(h);
    Procs().disposeProc(h);
}

TEST(HostHandles, RequestsBeyondTheSpaceAreRefused)
{
    EXPECT_EQ(Procs().newProc(-1), nullptr);
    EXPECT_EQ(HostHandles::New(static_cast<int32_t>(HostMemoryLimit::kSpace + 1)), nullptr);

    HostMemoryLimit::SetReserveBytes(1000);
    // With 1000 bytes reserved, kSpace - 1000 are left, so this is one byte too many.
    EXPECT_EQ(Procs().newProc(static_cast<int32_t>(HostMemoryLimit::kSpace - 999)), nullptr);
    ScopedHandle h(Procs().newProc(16));
    ASSERT_NE(h.get(), nullptr);
    EXPECT_EQ(Procs().setSizeProc(h.get(), static_cast<int32_t>(HostMemoryLimit::kSpace)), kMemFullErr);
    EXPECT_EQ(Procs().getSizeProc(h.get()), 16) << "a refused size change keeps the block";
    HostMemoryLimit::SetReserveBytes(0);
}

TEST(HostHandles, SuiteLocksThroughOneCall)
{
    const PSHandleSuite2& suite = HostHandles::Suite();
    ScopedHandle h(suite.New(4));
    void* address = nullptr;
    // Both results start with the opposite of what is expected, so the checks prove that SetLock
    // wrote them.
    Boolean wasLocked = 1;
    suite.SetLock(h.get(), true, &address, &wasLocked);
    EXPECT_NE(address, nullptr);
    EXPECT_FALSE(wasLocked);
    // Unlocking reports the state before the call, here locked, and takes the address back.
    suite.SetLock(h.get(), false, &address, &wasLocked);
    EXPECT_TRUE(wasLocked);
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(suite.SetSize(h.get(), 8), 0);
}

}  // namespace
