/*
 * Tests splitting a range of rows into strips that run on a thread pool. ForRows calls the body
 * with a half-open range, returns once the work has ended, and reports whether all rows were done.
 * The tests cover strip sizes, nested calls, cancellation, exceptions, the thread limit and
 * several callers at once. The limit set by SetMaxThreads is shared by the whole process, so the
 * test that changes it sets it back.
 */
#include "ZarvelParallel.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelRows, EveryRowExactlyOnceInStripsOfAtLeastTheMinimum)
{
    const int rowCounts[] = {1, 2, 15, 16, 17, 255, 256, 257, 1000, 4000};
    const int minimums[] = {1, 16, 64, 5000};
    for (const int rows : rowCounts) {
        for (const int minimum : minimums) {
            // Strips may run on different threads, so the counters are atomic. Counting visits,
            // not just marking rows, reveals a row handled twice as well as one left out.
            std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
            std::atomic<int> shortStrips{0};
            const bool complete = ZarvelParallel::ForRows(rows, minimum, [&](int first, int end) {
                // A strip below the minimum is allowed only when it ends at the last row. With 15
                // rows and a minimum of 16, the single strip of 15 is therefore fine.
                if (end - first < minimum && end != rows)
                    ++shortStrips;
                for (int row = first; row < end; ++row)
                    ++seen[static_cast<size_t>(row)];
            });
            EXPECT_TRUE(complete);
            EXPECT_EQ(shortStrips.load(), 0) << rows << " / " << minimum;
            for (int row = 0; row < rows; ++row)
                ASSERT_EQ(seen[static_cast<size_t>(row)].load(), 1) << rows << " / " << minimum << " row " << row;
        }
    }
    // With no rows the result is still true, and the body must not be called at all.
    EXPECT_TRUE(ZarvelParallel::ForRows(0, 1, [](int, int) { FAIL(); }));
}

TEST(ParallelRows, ACallFromAStripRunsInlineOnItsThread)
{
    std::atomic<int> nestedOnOtherThreads{0};
    std::atomic<int> rowsDone{0};
    ASSERT_TRUE(ZarvelParallel::ForRows(64, 1, [&](int first, int end) {
        const auto outer = std::this_thread::get_id();
        for (int row = first; row < end; ++row) {
            // An inner call that waited for pool threads could stall while those threads are all
            // busy with outer strips. Running it on the calling thread avoids this, and the thread
            // ids confirm it.
            ASSERT_TRUE(ZarvelParallel::ForRows(100, 1, [&](int innerFirst, int innerEnd) {
                if (std::this_thread::get_id() != outer)
                    ++nestedOnOtherThreads;
                rowsDone += innerEnd - innerFirst;
            }));
        }
    }));
    EXPECT_EQ(nestedOnOtherThreads.load(), 0);
    EXPECT_EQ(rowsDone.load(), 64 * 100);
}

TEST(ParallelRows, CancelSkipsTheRemainingStrips)
{
    std::atomic<bool> cancel{false};
    std::atomic<int> rowsDone{0};
    const bool complete = ZarvelParallel::ForRows(10000, 1, [&](int first, int end) {
        rowsDone += end - first;
        // The strip that sets the flag still counts its own rows, since cancelling does not
        // interrupt a running body. The total stays below 10000 because strips not yet started are
        // skipped, and the false result tells the caller that rows are left undone.
        cancel = true;
    }, &cancel);
    EXPECT_FALSE(complete);
    EXPECT_LT(rowsDone.load(), 10000);
}

TEST(ParallelRows, AStripsExceptionReachesTheCaller)
{
    EXPECT_THROW((void)ZarvelParallel::ForRows(1000, 1, [](int first, int) {
                     // Exactly one strip starts at row 0, so one strip throws. The exception has
                     // to be carried from whichever thread ran it to the caller of ForRows.
                     if (first == 0)
                         throw std::runtime_error("strip");
                 }),
                 std::runtime_error);
    // The pool is usable afterwards.
    std::atomic<int> rows{0};
    EXPECT_TRUE(ZarvelParallel::ForRows(1000, 1, [&](int first, int end) { rows += end - first; }));
    EXPECT_EQ(rows.load(), 1000);
}

TEST(ParallelRows, MaxThreadsCapsTheWorkers)
{
    // With a limit of one, the calling thread does all the work itself and no row may run
    // elsewhere.
    ZarvelParallel::SetMaxThreads(1);
    EXPECT_EQ(ZarvelParallel::ThreadCount(), 1);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    EXPECT_TRUE(ZarvelParallel::ForRows(1000, 1, [&](int, int) {
        if (std::this_thread::get_id() != caller)
            ++elsewhere;
    }));
    EXPECT_EQ(elsewhere.load(), 0);
    // Zero removes the limit. The count then follows the cores this process may use, up to 64:
    // with 8 allowed cores it is 8, with 128 it is 64.
    ZarvelParallel::SetMaxThreads(0);
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(ZarvelParallel::ThreadCount(), std::min(CPU_COUNT(&allowed), 64));
}

// Run again as a child on one core (a child takes the spawning thread's
// cores), this test only writes the pool's thread count where it is told.
TEST(ParallelRows, ThePoolHasAThreadForEachCoreTheProcessMayUse)
{
    // This branch runs only in the spawned child. Returning here also keeps the child from
    // spawning another one.
    if (const char* answer = std::getenv("KV_TEST_THREAD_COUNT_TO")) {
        std::ofstream(answer) << ZarvelParallel::ThreadCount();
        return;
    }
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int firstCore = 0;
    // Core 0 may be outside the allowed set, so the first permitted core is searched for.
    while (!CPU_ISSET(firstCore, &allowed))
        ++firstCore;
    const std::string answer = ::testing::TempDir() + "kv-thread-count-" + std::to_string(getpid());
    int status = -1;
    // The affinity call changes only the calling thread. Using a short-lived thread leaves the
    // main thread's cores as they were for later tests.
    std::thread spawner([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(firstCore, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        const std::string filter = "--gtest_filter=ParallelRows.ThePoolHasAThreadForEachCoreTheProcessMayUse";
        const std::string env = "KV_TEST_THREAD_COUNT_TO=" + answer;
        char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
        char* envp[] = {const_cast<char*>(env.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    });
    spawner.join();
    // The status starts at -1, which does not read as a normal exit. An assertion failing inside
    // the spawner ends only the lambda, and this check then stops the test.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int counted = 0;
    std::ifstream(answer) >> counted;
    std::remove(answer.c_str());
    EXPECT_EQ(counted, 1);
}

// Named for the thread-sanitizer run: callers on several threads at once.
TEST(ParallelRows, ConcurrentCallersEachGetEveryRow)
{
    std::vector<std::thread> callers;
    std::vector<int> sums(4, 0);
    for (int t = 0; t < 4; ++t) {
        // Each caller adds to its own element of sums, so the callers need no lock. The index t is
        // captured by value because the loop variable changes while the threads run.
        callers.emplace_back([t, &sums] {
            for (int round = 0; round < 50; ++round) {
                std::vector<int> rows(300, 0);
                (void)ZarvelParallel::ForRows(300, 4, [&](int first, int end) {
                    for (int row = first; row < end; ++row)
                        rows[static_cast<size_t>(row)] = 1;
                });
                // Reading rows without a lock relies on ForRows returning only after its strips
                // have finished. A row left out in any of the 50 rounds would leave the sum below
                // 15000.
                for (int v : rows)
                    sums[static_cast<size_t>(t)] += v;
            }
        });
    }
    for (auto& caller : callers)
        caller.join();
    for (int sum : sums)
        EXPECT_EQ(sum, 300 * 50);
}

} // namespace
