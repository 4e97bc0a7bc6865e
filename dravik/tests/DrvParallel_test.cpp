// The library's bands: every item in exactly one band, a worker index
// never on two threads at once, an instance's threads kept between calls
// and joined at its end, and a worker count that follows the cores the
// process may use.
#include "DrvParallel.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace dravik;

namespace {

struct Seen {
    std::mutex lock;
    std::vector<std::pair<size_t, size_t>> bands;
    std::map<uint32_t, std::set<std::thread::id>> threads_of_worker;
    std::set<std::thread::id> threads;
};

// Threads that ever took a band: a thread's id can be reused once it has
// ended, its thread-local mark cannot.
std::atomic<int> g_threads_ever{0};
thread_local bool t_counted = false;

// Runs one call over `count` items and records who took what; every item
// counts how often it was visited. With `await_a_worker`, the caller's
// bands wait (five seconds at most) until another thread has taken one: on
// a busy machine the caller can otherwise run every band before a worker
// wakes.
void RecordOneCall(const Crew& crew, size_t count, size_t min_band, Seen& seen, std::vector<int>& visits,
                   bool await_a_worker = false)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> a_worker_ran{false};
    ParallelFor(crew, count, min_band, [&](size_t begin, size_t end, uint32_t worker) {
        for (size_t i = begin; i < end; ++i)
            ++visits[i];
        if (!t_counted) {
            t_counted = true;
            ++g_threads_ever;
        }
        {
            std::lock_guard<std::mutex> guard(seen.lock);
            seen.bands.emplace_back(begin, end);
            seen.threads_of_worker[worker].insert(std::this_thread::get_id());
            seen.threads.insert(std::this_thread::get_id());
        }
        if (std::this_thread::get_id() != caller) {
            a_worker_ran = true;
            return;
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (await_a_worker && !a_worker_ran && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// Worker threads as an instance has them, for the life of the object.
class Threads {
public:
    explicit Threads(uint32_t count = DefaultWorkerCount())
        : threads_(StartBandThreads(count, [](uint64_t bytes) { return std::malloc(bytes); }))
    {
    }
    ~Threads() { StopBandThreads(threads_, [](void* memory) { std::free(memory); }); }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;
    Crew CrewOf(uint32_t workers) const { return {threads_, workers, 0}; }

private:
    BandThreads* threads_;
};

size_t ThreadsOfProcess()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The threads of the process once they are `expected`, or after two
// seconds: a joined thread leaves the task list a moment after it ended.
size_t ThreadsOfProcessSettledAt(size_t expected)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    size_t count = ThreadsOfProcess();
    while (count != expected && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = ThreadsOfProcess();
    }
    return count;
}

// Cores 0..n-1 of those the process may use, for a thread of the test.
cpu_set_t FirstAllowedCores(int n)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return chosen;
}

} // namespace

TEST(DrvParallelThreads, EveryItemIsInExactlyOneBandAndNoMoreBandsThanTheMinimumAllows)
{
    struct Case {
        uint32_t workers;
        size_t count;
        size_t min_band;
    };
    for (const Case c : {Case{1, 100, 1}, Case{4, 1, 1}, Case{4, 7, 2}, Case{4, 1000, 16}, Case{16, 4000, 1},
                         Case{3, 1001, 64}, Case{0, 50, 1}}) {
        const Threads threads;
        Seen seen;
        std::vector<int> visits(c.count, 0);
        RecordOneCall(threads.CrewOf(c.workers), c.count, c.min_band, seen, visits);
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(visits[i], 1) << "item " << i << " of " << c.count << ", " << c.workers << " workers";
        const size_t most_bands = (c.count + c.min_band - 1) / c.min_band;
        EXPECT_LE(seen.bands.size(), most_bands);
        for (const auto& [begin, end] : seen.bands)
            EXPECT_LT(begin, end);
        for (const auto& [worker, threads] : seen.threads_of_worker) {
            EXPECT_LT(worker, std::max<uint32_t>(c.workers, 1));
            EXPECT_EQ(threads.size(), 1u) << "worker index " << worker << " ran on two threads";
        }
    }
}

TEST(DrvParallelThreads, ManyBandsForAFewWorkersSoThatNoneWaitsForASlowOne)
{
    const Threads threads;
    Seen seen;
    std::vector<int> visits(4096, 0);
    RecordOneCall(threads.CrewOf(2), visits.size(), 16, seen, visits);
    EXPECT_GT(seen.bands.size(), 2u);
}

TEST(DrvParallelThreads, TheWorkerThreadsAreKeptFromOneCallToTheNext)
{
    if (DefaultWorkerCount() < 2)
        GTEST_SKIP() << "one core: every call runs on the caller";
    const uint32_t workers = DefaultWorkerCount();
    const Threads threads(workers);
    const int before = g_threads_ever.load();
    Seen seen;
    std::vector<int> visits(1 << 16, 0);
    for (int call = 0; call < 20; ++call)
        RecordOneCall(threads.CrewOf(workers), visits.size(), 1, seen, visits, /*await_a_worker=*/true);
    // The caller and the kept workers, however many calls.
    EXPECT_LE(g_threads_ever.load() - before, static_cast<int>(workers));
    EXPECT_GT(seen.threads.size(), 1u);
}

// Two instances on two threads at once share nothing; a call that finds
// its threads busy (one set of threads given to both) takes its bands on
// the caller.
TEST(DrvParallelThreads, CallsFromTwoThreadsAtOnceEachCoverTheirItems)
{
    for (const bool shared : {false, true}) {
        const Threads threads_a;
        const Threads threads_b;
        const Crew crew_a = threads_a.CrewOf(4);
        const Crew crew_b = shared ? crew_a : threads_b.CrewOf(4);
        std::vector<int> a(20000, 0), b(20000, 0);
        Seen seen_a, seen_b;
        std::thread other([&] {
            for (int i = 0; i < 50; ++i)
                RecordOneCall(crew_a, a.size(), 8, seen_a, a);
        });
        for (int i = 0; i < 50; ++i)
            RecordOneCall(crew_b, b.size(), 8, seen_b, b);
        other.join();
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i], 50) << "shared " << shared;
            ASSERT_EQ(b[i], 50) << "shared " << shared;
        }
    }
}

// No thread of the library outlives its instance, and none is started
// after set-up, however much the instance works.
TEST(DrvParallelThreads, AnInstanceStartsItsWorkersAtSetUpAndJoinsThemAtItsEnd)
{
    using namespace dravik_test;
    // A sanitizer's runtime starts a helper thread of its own at the first
    // thread a process makes: made and joined here, it is counted before.
    std::thread([] {}).join();
    const size_t before = ThreadsOfProcess();
    const size_t during = before + DefaultWorkerCount() - 1;
    {
        Session session(300, 200);
        ASSERT_EQ(session.init_result, DRV_SUCCESS);
        EXPECT_EQ(ThreadsOfProcess(), during);
        Image image = MakeScene(300, 200, kRGB8, 5);
        Image out = image;
        ASSERT_EQ(session.AnalyseAndProcess(image, 64), DRV_SUCCESS);
        ASSERT_EQ(session.Render(image, out, 70, Strips(image.height, 64)), DRV_SUCCESS);
        EXPECT_EQ(ThreadsOfProcess(), during);
    }
    EXPECT_EQ(ThreadsOfProcessSettledAt(before), before);
}

TEST(DrvParallelThreads, TheWorkerCountFollowsTheCoresTheProcessMayUse)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int cores = CPU_COUNT(&allowed);
    EXPECT_EQ(DefaultWorkerCount(), static_cast<uint32_t>(std::min<int>(cores, kMaxWorkers)));
    for (int n : {1, 2}) {
        if (n > cores)
            continue;
        uint32_t counted = 0;
        std::thread narrowed([&] {
            const cpu_set_t chosen = FirstAllowedCores(n);
            ASSERT_EQ(sched_setaffinity(0, sizeof chosen, &chosen), 0);
            counted = DefaultWorkerCount();
        });
        narrowed.join();
        EXPECT_EQ(counted, static_cast<uint32_t>(n));
    }
}
