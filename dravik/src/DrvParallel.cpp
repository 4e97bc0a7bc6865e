#include "DrvParallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace dravik {

// One parallel call as the workers see it; a member of the threads' class,
// so not local to this file.
struct BandCall {
    size_t count = 0;
    size_t bands = 0;
    BandFunction function = nullptr;
    void* context = nullptr;
};

namespace {

// More bands than threads, so that a thread slowed by another process
// takes fewer of them instead of holding the others up at the end.
constexpr size_t kBandsPerThread = 4;

size_t BandStart(const BandCall& call, size_t band)
{
    return call.count * band / call.bands;
}

// Worker index t takes bands t, t + threads, ... on the caller, in turn.
void RunOnCaller(uint32_t threads, const BandCall& call)
{
    for (size_t band = 0; band < call.bands; ++band)
        call.function(call.context, BandStart(call, band), BandStart(call, band + 1),
                      static_cast<uint32_t>(band % threads));
}

} // namespace

// Kept from set-up to the end of the instance, so that a render's many
// short parallel steps start no threads. Worker i always works as worker
// index i (the caller is 0), so a kernel's per-worker scratch is never
// shared by two threads.
class BandThreads {
public:
    explicit BandThreads(uint32_t threads)
    {
        threads = std::min(threads, kMaxWorkers);
        for (uint32_t index = 1; index < threads; ++index) {
            try {
                workers_[started_] = std::thread([this, index] { WorkerLoop(index); });
            } catch (...) {
                break; // fewer workers; calls wanting more use fewer
            }
            ++started_;
        }
    }

    ~BandThreads()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (uint32_t k = 0; k < started_; ++k)
            workers_[k].join();
    }

    BandThreads(const BandThreads&) = delete;
    BandThreads& operator=(const BandThreads&) = delete;

    // Threads a call can have: the workers and the caller.
    [[nodiscard]] uint32_t Capacity() const { return started_ + 1; }

    // False, with nothing run, when a call is already running on them.
    [[nodiscard]] bool TryRun(uint32_t threads, const BandCall& call)
    {
        if (busy_.exchange(true, std::memory_order_acquire))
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
        {
            std::unique_lock<std::mutex> lock(lock_);
            participants_ = 0; // a worker that wakes only now stays out
            done_.wait(lock, [this] { return active_ == 0; });
        }
        busy_.store(false, std::memory_order_release);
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
        for (;;) {
            const size_t band = next_band_.fetch_add(1, std::memory_order_relaxed);
            if (band >= call_.bands)
                return;
            call_.function(call_.context, BandStart(call_, band), BandStart(call_, band + 1), worker);
        }
    }

    std::array<std::thread, kMaxWorkers - 1> workers_;
    uint32_t started_ = 0;
    std::atomic<bool> busy_{false};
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

BandThreads* StartBandThreads(uint32_t threads, drv_allocate_t allocate)
{
    void* memory = allocate(sizeof(BandThreads));
    if (memory == nullptr)
        return nullptr;
    return new (memory) BandThreads(threads);
}

void StopBandThreads(BandThreads* threads, drv_release_t release)
{
    if (threads == nullptr)
        return;
    threads->~BandThreads();
    release(threads);
}

void RunBands(const Crew& crew, size_t count, size_t min_band, BandFunction function, void* context)
{
    if (count == 0)
        return;
    min_band = std::max<size_t>(min_band, 1);
    const size_t forced = crew.forced_bands;
    const size_t most_bands = forced != 0 ? std::min(forced, count) : (count + min_band - 1) / min_band;
    auto threads = static_cast<uint32_t>(std::min<size_t>(std::clamp<uint32_t>(crew.workers, 1, kMaxWorkers), most_bands));
    if (crew.threads != nullptr)
        threads = std::min(threads, crew.threads->Capacity());
    if (threads <= 1 && forced == 0) {
        function(context, 0, count, 0);
        return;
    }
    const size_t bands = forced != 0 ? most_bands : std::min(most_bands, threads * kBandsPerThread);
    const BandCall call{count, bands, function, context};
    if (threads > 1 && crew.threads != nullptr && crew.threads->TryRun(threads, call))
        return;
    RunOnCaller(threads, call);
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
