#include "KVThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "support/MemoryTestSupport.h"

namespace {

struct Job {
    std::atomic<int> runs{0};
    std::atomic<int> passes{0};
    std::atomic<bool> done{false};
    std::atomic<bool> sawCancel{false};
};

long CountRun(void* parameter, const KVThread*)
{
    auto* job = static_cast<Job*>(parameter);
    ++job->runs;
    job->done.store(true);
    return 42;
}

// Stands for a pixel loop: polls the cancel flag once per pass.
long LongLoop(void* parameter, const KVThread* thread)
{
    auto* job = static_cast<Job*>(parameter);
    ++job->runs;
    for (;;) {
        if (thread->IsCancelled()) {
            job->sawCancel.store(true);
            return 1007;
        }
        ++job->passes;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

long SlowStart(void* parameter, const KVThread*)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    static_cast<Job*>(parameter)->done.store(true);
    return 0;
}

long Throws(void*, const KVThread*)
{
    throw std::runtime_error("body failed");
}

class KVThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ZarvelErrors::ClearErrorLog(); }
    static int Events(int code)
    {
        return CountOccurrences(ReadFileText(ZarvelErrors::LogPath()), "Event (" + std::to_string(code) + ")");
    }
    ScopedTestHome home;
};

TEST_F(KVThreadTest, StartRunsTheBodyOnceAndJoinWaitsForIt)
{
    Job job;
    KVThread thread;
    EXPECT_TRUE(thread.IsFinished());
    ASSERT_EQ(thread.Init(&CountRun, &job), 0);
    thread.Start();
    thread.Start();  // the gate opens once
    thread.Join();
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_EQ(thread.Result(), 42);
}

TEST_F(KVThreadTest, JoinRightAfterStartWaitsForTheGateToBePassed)
{
    // Start opens the gate, but the worker may not have passed it yet.
    for (int round = 0; round < 200; ++round) {
        Job job;
        KVThread thread;
        ASSERT_EQ(thread.Init(&SlowStart, &job), 0);
        thread.Start();
        thread.Join();
        ASSERT_TRUE(job.done.load()) << "round " << round;
    }
}

TEST_F(KVThreadTest, NeverStartedThreadNeverRunsItsBody)
{
    Job job;
    {
        KVThread thread;
        ASSERT_EQ(thread.Init(&CountRun, &job), 0);
        thread.Join();  // not started: returns at once
        EXPECT_TRUE(thread.IsFinished());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(job.runs.load(), 0);
    KVThread idle;  // never initialised either
}

// Starts LongLoop and waits until it has made a few passes.
void StartLongLoop(KVThread& thread, Job& job)
{
    ASSERT_EQ(thread.Init(&LongLoop, &job), 0);
    thread.Start();
    while (job.passes.load() < 3)
        std::this_thread::yield();
}

TEST_F(KVThreadTest, CancelStopsALongBodyWithinOnePass)
{
    Job job;
    KVThread thread;
    StartLongLoop(thread, job);
    EXPECT_FALSE(thread.IsFinished());
    thread.Cancel();
    thread.Join();
    EXPECT_TRUE(job.sawCancel.load());
    EXPECT_EQ(thread.Result(), 1007);
}

TEST_F(KVThreadTest, DestroyingAStartedThreadCancelsAndJoinsIt)
{
    Job job;
    {
        KVThread thread;
        StartLongLoop(thread, job);
    }
    EXPECT_TRUE(job.sawCancel.load());
}

// A body that throws, and a missing body (a broken invariant on the
// worker): neither leaves the worker; both are logged and give 1006.
TEST_F(KVThreadTest, FailuresOnTheWorkerStayThereAndAreLogged)
{
    for (const KVThread::Body body : {&Throws, static_cast<KVThread::Body>(nullptr)}) {
        ZarvelErrors::ClearErrorLog();
        KVThread thread;
        ASSERT_EQ(thread.Init(body, nullptr), 0);
        thread.Start();
        thread.Join();
        EXPECT_EQ(thread.Result(), 1006);
        EXPECT_GE(Events(1006), 1);
    }
}

TEST_F(KVThreadTest, InitTwiceIsRefused)
{
    Job job;
    KVThread thread;
    ASSERT_EQ(thread.Init(&CountRun, &job), 0);
    EXPECT_EQ(thread.Init(&CountRun, &job), 1006);
    thread.Start();
    thread.Join();
    EXPECT_EQ(job.runs.load(), 1);
}

// The worker protocol of the guided renderer, many times over: cancel the
// running worker, join it, destroy it, start the next. Clean under TSan.
TEST_F(KVThreadTest, StartCancelJoinDelete10000Times)
{
    Job job;
    KVThread* worker = nullptr;
    for (int round = 0; round < 10000; ++round) {
        if (worker != nullptr) {
            worker->Cancel();
            worker->Join();
            delete worker;
        }
        worker = new KVThread;
        ASSERT_EQ(worker->Init(round % 3 == 0 ? &CountRun : &LongLoop, &job), 0);
        if (round % 7 != 0)  // now and then one is never started
            worker->Start();
    }
    worker->Cancel();
    worker->Join();
    delete worker;
    EXPECT_EQ(Events(1006), 0);
    EXPECT_GT(job.runs.load(), 0);
}

} // namespace
