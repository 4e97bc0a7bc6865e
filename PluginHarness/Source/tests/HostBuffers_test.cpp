/*
 * Drives the buffer callbacks through the same record of procedure pointers a plug-in calls, and
 * checks them against the totals HostBuffers keeps. Those totals and the memory reserve are shared
 * by the whole process, so counts are compared with a baseline taken at the start of a test, and a
 * changed reserve is set back to 0.
 */
#include <gtest/gtest.h>

#include "HostBuffers.h"
#include "HostMemoryLimit.h"

namespace {

const BufferProcs& Procs()
{
    return HostBuffers::Procs();
}

TEST(HostBuffers, RecordShapeAndSpace)
{
    EXPECT_EQ(Procs().bufferProcsVersion, 2);
    EXPECT_EQ(Procs().numBufferProcs, 5);
    EXPECT_EQ(Procs().spaceProc(), 1073741824);
}

TEST(HostBuffers, RequestBeyondTheSpaceIsRefusedWithANullBuffer)
{
    // Starts as a non-null value, so the null check below proves that the refusal itself wrote the
    // pointer.
    BufferID buffer = reinterpret_cast<BufferID>(0x1);
    EXPECT_EQ(Procs().allocateProc(static_cast<int32_t>(HostMemoryLimit::kSpace + 1), &buffer), kMemFullErr);
    EXPECT_EQ(buffer, nullptr);

    HostMemoryLimit::SetReserveBytes(64);
    // With 64 bytes reserved, kSpace - 64 bytes are left, so kSpace - 63 asks for one byte too
    // many.
    EXPECT_EQ(Procs().allocateProc(static_cast<int32_t>(HostMemoryLimit::kSpace - 63), &buffer), kMemFullErr);
    HostMemoryLimit::SetReserveBytes(0);
    EXPECT_EQ(Procs().allocateProc(-1, &buffer), kMemFullErr);
}

TEST(HostBuffers, AllocateLockUnlockFree)
{
    const int64_t count = HostBuffers::BufferCount();
    const int64_t bytes = HostBuffers::BufferBytes();
    BufferID buffer = nullptr;
    ASSERT_EQ(Procs().allocateProc(1000, &buffer), 0);
    EXPECT_EQ(HostBuffers::BufferCount(), count + 1);
    EXPECT_EQ(HostBuffers::BufferBytes(), bytes + 1000);

    void* first = Procs().lockProc(buffer, true);
    void* second = Procs().lockProc(buffer, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(buffer->lockCount, 2);
    Procs().unlockProc(buffer);
    EXPECT_EQ(buffer->lockCount, 1);
    Procs().unlockProc(buffer);
    // One unlock more than there were locks: the count goes 2, 1, 0 and stays at 0.
    Procs().unlockProc(buffer);
    EXPECT_EQ(buffer->lockCount, 0) << "never below zero";
    EXPECT_EQ(buffer->block->lockCount, 0) << "the block is unlocked with the buffer";

    Procs().freeProc(buffer);
    Procs().freeProc(nullptr);
    EXPECT_EQ(Procs().lockProc(nullptr, false), nullptr);
    EXPECT_EQ(HostBuffers::BufferCount(), count);
    EXPECT_EQ(HostBuffers::BufferBytes(), bytes);
}

TEST(HostBuffers, ReallocateKeepsTheSameSizeAndFreesForZero)
{
    BufferID buffer = nullptr;
    ASSERT_EQ(HostBuffers::Reallocate(16, &buffer), 0);
    BufferID same = buffer;
    ASSERT_EQ(HostBuffers::Reallocate(16, &buffer), 0);
    EXPECT_EQ(buffer, same);
    ASSERT_EQ(HostBuffers::Reallocate(32, &buffer), 0);
    EXPECT_EQ(HostBuffers::GetSize(buffer), 32);
    // Size 0 frees the buffer and clears the pointer, so the test leaves nothing behind.
    ASSERT_EQ(HostBuffers::Reallocate(0, &buffer), 0);
    EXPECT_EQ(buffer, nullptr);
}

}  // namespace
