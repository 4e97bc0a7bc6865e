#include "DrvParallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace dravik {

namespace {

// More bands than threads, so that a thread slowed by another process
// takes fewer of them instead of holding the others up at the end.
constexpr size_t kBandsPerThread = 4;

thread_local bool t_running_bands = false;

std::atomic<size_t> g_bands_for_testing{0};

class RunningBands {
public:
    RunningBands() : previous_(t_running_bands) { t_running_bands = true; }
    ~RunningBands() { t_running_bands = previous_; }
    RunningBands(const RunningBands&) = delete;
    RunningBands& operator=(const RunningBands&) = delete;

private:
    bool previous_;
};

struct BandCall {
    size_t count = 0;
    size_t bands = 0;
    BandFunction function = nullptr;
    void* context = nullptr;
};

// Worker threads made on first use and kept until the library is unloaded,
// so that a render's many short parallel steps start no threads. Worker i
// always works as worker index i (the caller is 0), so a kernel's
// per-worker scratch is never shared by two threads. One call at a time
// owns the pool.
class BandPool {
public:
    explicit BandPool(uint32_t threads)
    {
        for (uint32_t index = 1; index < threads; ++index) {
            try {
                workers_.emplace_back([this, index] { WorkerLoop(index); });
            } catch (...) {
                break; // fewer workers; calls wanting more start their own threads
            }
        }
    }

    ~BandPool()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& worker : workers_)
            worker.join();
    }

    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Threads a call can have: the workers and the caller.
    [[nodiscard]] uint32_t Capacity() const { return static_cast<uint32_t>(workers_.size()) + 1; }

    // False, with nothing run, when another call owns the pool.
    [[nodiscard]] bool TryRun(uint32_t threads, const BandCall& call)
    {
        std::unique_lock<std::mutex> owner(call_lock_, std::try_to_lock);
        if (!owner.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            call_ = call;
            next_band_.store(0, std::memory_order_relaxed);
            participants_ = threads;
            ++generation_;
        }
        wake_.notify_all();
        TakeBands(0);
        std::unique_lock<std::mutex> lock(lock_);
        participants_ = 0; // a worker that wakes only now stays out
        done_.wait(lock, [this] { return active_ == 0; });
        return true;
    }

private:
    void WorkerLoop(uint32_t index)
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(lock_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && index < participants_); });
            if (stopping_)
                return;
            seen = generation_;
            ++active_;
            lock.unlock();
            TakeBands(index);
            lock.lock();
            if (--active_ == 0)
                done_.notify_all();
        }
    }

    void TakeBands(uint32_t worker)
    {
        const RunningBands running;
        for (;;) {
            const size_t band = next_band_.fetch_add(1, std::memory_order_relaxed);
            if (band >= call_.bands)
                return;
            call_.function(call_.context, BandStart(band), BandStart(band + 1), worker);
        }
    }

    [[nodiscard]] size_t BandStart(size_t band) const { return call_.count * band / call_.bands; }

    std::vector<std::thread> workers_;
    std::mutex call_lock_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool stopping_ = false;
    uint64_t generation_ = 0;
    uint32_t participants_ = 0;
    uint32_t active_ = 0;
    // The current call: written under lock_ before the workers are woken.
    BandCall call_;
    std::atomic<size_t> next_band_{0};
};

BandPool& Pool()
{
    static BandPool pool(DefaultWorkerCount());
    return pool;
}

// Threads started for this call, worker index t taking bands t, t +
// threads, ...: for a call made while the pool is busy (another instance in
// another thread) or from inside a band.
void RunOnOwnThreads(uint32_t threads, const BandCall& call)
{
    auto band_start = [&](size_t b) { return call.count * b / call.bands; };
    auto take_bands = [&](uint32_t worker) {
        for (size_t b = worker; b < call.bands; b += threads)
            call.function(call.context, band_start(b), band_start(b + 1), worker);
    };
    std::array<std::optional<std::thread>, kMaxWorkers> started;
    for (uint32_t t = 1; t < threads; ++t) {
        try {
            started[t].emplace(take_bands, t);
        } catch (...) {
            take_bands(t);
        }
    }
    take_bands(0);
    for (uint32_t t = 1; t < threads; ++t)
        if (started[t])
            started[t]->join();
}

} // namespace

void RunBands(uint32_t workers, size_t count, size_t min_band, BandFunction function, void* context)
{
    if (count == 0)
        return;
    min_band = std::max<size_t>(min_band, 1);
    const size_t forced = g_bands_for_testing.load(std::memory_order_relaxed);
    const size_t most_bands = forced != 0 ? std::min(forced, count) : (count + min_band - 1) / min_band;
    const auto threads =
        static_cast<uint32_t>(std::min<size_t>(std::clamp<uint32_t>(workers, 1, kMaxWorkers), most_bands));
    if (threads <= 1 && forced == 0) {
        function(context, 0, count, 0);
        return;
    }
    const size_t bands = forced != 0 ? most_bands : std::min(most_bands, threads * kBandsPerThread);
    const BandCall call{count, bands, function, context};
    if (threads > 1 && !t_running_bands && threads <= Pool().Capacity() && Pool().TryRun(threads, call))
        return;
    RunOnOwnThreads(threads, call);
}

void SetBandCountForTesting(size_t bands)
{
    g_bands_for_testing.store(bands, std::memory_order_relaxed);
}

uint32_t DefaultWorkerCount()
{
    unsigned n = 0;
#if defined(__linux__)
    // The cores this process may run on (taskset, cgroups' cpusets), not
    // every core of the machine.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        n = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    if (n == 0)
        n = std::thread::hardware_concurrency();
    return std::clamp<uint32_t>(n == 0 ? 1u : n, 1u, kMaxWorkers);
}

} // namespace dravik
