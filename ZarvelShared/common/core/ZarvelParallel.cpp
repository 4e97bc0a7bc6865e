#include "ZarvelParallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The cores this process may run on (taskset, cgroups' cpusets), not every
// core of the machine: more threads than that only take turns.
unsigned AllowedCores()
{
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

thread_local bool tInsideStrip = false;

// Marks the current thread as running strips, so that a call made from a
// strip runs inline instead of nesting.
class InsideStrip {
public:
    InsideStrip() : m_previous(tInsideStrip) { tInsideStrip = true; }
    ~InsideStrip() { tInsideStrip = m_previous; }
    InsideStrip(const InsideStrip&) = delete;
    InsideStrip& operator=(const InsideStrip&) = delete;

private:
    bool m_previous;
};

// A fixed pool, made on first use and joined at exit. One call at a time
// owns it (m_callLock); the others run inline.
class StripPool {
public:
    StripPool()
    {
        const unsigned workers = std::min(AllowedCores(), 64u) - 1;
        try {
            m_workers.reserve(workers);
        } catch (const std::bad_alloc&) {
            return; // the caller alone
        }
        for (unsigned i = 0; i < workers; ++i) {
            // A thread that cannot start (no address space left for its
            // stack, a process limit) leaves the pool smaller: the work runs
            // on the threads that did start, or on the caller alone.
            try {
                m_workers.emplace_back([this] { WorkerLoop(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~StripPool()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& worker : m_workers)
            worker.join();
    }

    int WorkerCount() const { return static_cast<int>(m_workers.size()); }
    std::mutex& CallLock() { return m_callLock; }

    // Runs strips with `helpers` pool workers beside the caller.
    void Run(int rows, int stripRows, int helpers, const ZarvelParallel::StripFunction& strip,
             const std::atomic<bool>* cancel, bool& complete)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_rows = rows;
            m_stripRows = stripRows;
            m_strip = &strip;
            m_cancel = cancel;
            m_nextRow.store(0, std::memory_order_relaxed);
            m_skipped = false;
            m_error = nullptr;
            m_helpersWanted = helpers;
            m_helpersActive = 0;
            ++m_generation;
        }
        m_wake.notify_all();
        WorkOnStrips();
        std::unique_lock<std::mutex> lock(m_lock);
        m_helpersWanted = 0;
        m_done.wait(lock, [this] { return m_helpersActive == 0; });
        m_strip = nullptr;
        complete = !m_skipped;
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    void WorkerLoop()
    {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || (m_generation != seen && m_helpersWanted > 0); });
            if (m_stopping)
                return;
            seen = m_generation;
            --m_helpersWanted;
            ++m_helpersActive;
            lock.unlock();
            WorkOnStrips();
            lock.lock();
            if (--m_helpersActive == 0)
                m_done.notify_all();
        }
    }

    void WorkOnStrips()
    {
        const InsideStrip inside;
        for (;;) {
            const int first = m_nextRow.fetch_add(m_stripRows, std::memory_order_relaxed);
            if (first >= m_rows)
                break;
            if (m_cancel != nullptr && m_cancel->load(std::memory_order_acquire)) {
                std::lock_guard<std::mutex> guard(m_lock);
                m_skipped = true;
                continue;
            }
            try {
                (*m_strip)(first, std::min(m_rows, first + m_stripRows));
            } catch (...) {
                std::lock_guard<std::mutex> guard(m_lock);
                if (!m_error)
                    m_error = std::current_exception();
                m_nextRow.store(m_rows, std::memory_order_relaxed);
                m_skipped = true;
            }
        }
    }

    std::vector<std::thread> m_workers;
    std::mutex m_callLock;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_stopping = false;
    unsigned long m_generation = 0;
    int m_helpersWanted = 0;
    int m_helpersActive = 0;
    // The current call; written under m_lock before workers are woken.
    int m_rows = 0;
    int m_stripRows = 1;
    const ZarvelParallel::StripFunction* m_strip = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    std::atomic<int> m_nextRow{0};
    bool m_skipped = false;
    std::exception_ptr m_error;
};

StripPool& Pool()
{
    static StripPool pool;
    return pool;
}

std::atomic<int> gMaxThreads{0};

bool RunInline(int rows, int stripRows, const ZarvelParallel::StripFunction& strip,
               const std::atomic<bool>* cancel)
{
    const InsideStrip inside;
    bool complete = true;
    for (int first = 0; first < rows; first += stripRows) {
        if (cancel != nullptr && cancel->load(std::memory_order_acquire)) {
            complete = false;
            break;
        }
        strip(first, std::min(rows, first + stripRows));
    }
    return complete;
}

} // namespace

int ZarvelParallel::ThreadCount()
{
    const int all = Pool().WorkerCount() + 1;
    const int cap = gMaxThreads.load(std::memory_order_relaxed);
    return cap > 0 ? std::min(cap, all) : all;
}

void ZarvelParallel::SetMaxThreads(int threads)
{
    gMaxThreads.store(std::max(0, threads), std::memory_order_relaxed);
}

bool ZarvelParallel::ForRows(int rows, int minRowsPerStrip, const StripFunction& strip,
                             const std::atomic<bool>* cancel)
{
    if (rows <= 0)
        return true;
    const int minRows = std::max(1, minRowsPerStrip);
    const int threads = std::min(ThreadCount(), std::max(1, rows / minRows));
    if (threads <= 1 || tInsideStrip)
        return RunInline(rows, std::min(rows, minRows), strip, cancel);

    StripPool& pool = Pool();
    std::unique_lock<std::mutex> owner(pool.CallLock(), std::try_to_lock);
    if (!owner.owns_lock())
        return RunInline(rows, minRows, strip, cancel);

    // A few strips per thread so that uneven strips even out.
    const int strips = threads * 4;
    const int stripRows = std::max(minRows, (rows + strips - 1) / strips);
    bool complete = true;
    pool.Run(rows, stripRows, threads - 1, strip, cancel, complete);
    return complete;
}
