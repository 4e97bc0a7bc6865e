/*
 * Checks a counting semaphore: timed waits, counts, a second Allocate, refused use, and a
 * hand-over between two threads. Units can be taken only after Allocate; the test that skips it
 * expects an exception and a log entry for each call. The fixture empties the error log before
 * each test, so entries can be counted exactly.
 */
#include "Semaphore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "support/MemoryTestSupport.h"

namespace {

class SemaphoreTest : public ::testing::Test {
protected:
    void SetUp() override { ZarvelErrors::ClearErrorLog(); }
    ScopedTestHome home;
};

TEST_F(SemaphoreTest, LockTimesOutAndUnlockGivesUnits)
{
    Semaphore semaphore(0);
    ASSERT_EQ(semaphore.Allocate(), 0);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.Lock(10));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(10));
    EXPECT_EQ(semaphore.LocksAvailable(), 0);

    // Two units arrive at once, so two zero-wait locks succeed and the third fails: 0 + 2 - 1 - 1
    // = 0.
    semaphore.Unlock(2);
    EXPECT_EQ(semaphore.LocksAvailable(), 2);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_EQ(semaphore.LocksAvailable(), 0);
    EXPECT_FALSE(semaphore.Lock(0));
}

TEST_F(SemaphoreTest, IsLockedTakesNoUnit)
{
    Semaphore semaphore(1);
    ASSERT_EQ(semaphore.Allocate(), 0);
    EXPECT_FALSE(semaphore.IsLocked());
    EXPECT_FALSE(semaphore.IsLocked());
    EXPECT_EQ(semaphore.LocksAvailable(), 1);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.IsLocked());
}

TEST_F(SemaphoreTest, InitialCountAndReallocation)
{
    Semaphore semaphore(3);
    EXPECT_EQ(semaphore.LocksAvailable(), 3);
    ASSERT_EQ(semaphore.Allocate(), 0);
    ASSERT_EQ(semaphore.Allocate(), 0);  // a second Allocate keeps the first
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_EQ(semaphore.LocksAvailable(), 2);
    // One of three units is taken here. Deallocate drops that state, so the next Allocate starts
    // again from 3, not 2.
    semaphore.Deallocate();
    ASSERT_EQ(semaphore.Allocate(), 0);
    EXPECT_EQ(semaphore.LocksAvailable(), 3);
}

TEST_F(SemaphoreTest, UseBeforeAllocateThrows1006)
{
    Semaphore semaphore(1);
    try {
        (void)semaphore.Lock(0);
        FAIL() << "no exception";
    } catch (const ZarvelException& error) {
        EXPECT_EQ(error.m_code, 1006);
        EXPECT_STREQ(error.what(), "ZarvelException");
    }
    EXPECT_THROW(semaphore.Unlock(1), ZarvelException);
    EXPECT_THROW((void)semaphore.IsLocked(), ZarvelException);
    EXPECT_EQ(CountOccurrences(ReadFileText(ZarvelErrors::LogPath()), "Event (1006)"), 3);
}

TEST_F(SemaphoreTest, AWaiterWakesOnUnlockFromAnotherThread)
{
    Semaphore semaphore(0);
    ASSERT_EQ(semaphore.Allocate(), 0);
    for (int round = 0; round < 200; ++round) {
        // A plain bool is enough: the waiter writes it and this thread reads it only after join.
        bool taken = false;
        std::thread waiter([&] { taken = semaphore.Lock(Semaphore::kWaitForever); });
        // The unit may come before or after the waiter blocks; it must be received in both orders.
        semaphore.Unlock(1);
        waiter.join();
        ASSERT_TRUE(taken);
        ASSERT_EQ(semaphore.LocksAvailable(), 0);
    }
}

} // namespace
