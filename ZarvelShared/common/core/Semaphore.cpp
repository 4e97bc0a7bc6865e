#include "Semaphore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

#include "ZarvelErrors.h"

// The count and the lock that guards it; waiters sleep on `available`.
struct Semaphore::Counter {
    std::mutex lock;
    std::condition_variable available;
    int64_t count = 0;
};

Semaphore::Semaphore(int initialCount) : m_initialCount(initialCount) {}

Semaphore::~Semaphore()
{
    Deallocate();
}

int Semaphore::Allocate()
{
    if (m_counter)
        return kZarvelNoError;
    m_counter.reset(new (std::nothrow) Counter);
    if (!m_counter)
        return kZarvelOutOfMemory;
    m_counter->count = m_initialCount;
    return kZarvelNoError;
}

void Semaphore::Deallocate()
{
    m_counter.reset();
}

Semaphore::Counter& Semaphore::RequireCounter() const
{
    if (!m_counter)
        ZARVEL_THROW(kZarvelInvalidState);
    return *m_counter;
}

bool Semaphore::Lock(unsigned timeout)
{
    Counter& counter = RequireCounter();
    std::unique_lock<std::mutex> lock(counter.lock);
    const auto hasUnit = [&counter] { return counter.count > 0; };
    if (timeout >= kWaitForever)
        counter.available.wait(lock, hasUnit);
    else if (!counter.available.wait_for(lock, std::chrono::milliseconds(timeout), hasUnit))
        return false;
    --counter.count;
    return true;
}

void Semaphore::Unlock(unsigned count)
{
    Counter& counter = RequireCounter();
    {
        std::lock_guard<std::mutex> guard(counter.lock);
        counter.count += count;
    }
    if (count == 1)
        counter.available.notify_one();
    else if (count > 1)
        counter.available.notify_all();
}

bool Semaphore::IsLocked()
{
    Counter& counter = RequireCounter();
    std::lock_guard<std::mutex> guard(counter.lock);
    return counter.count <= 0;
}

int Semaphore::LocksAvailable()
{
    if (!m_counter)
        return m_initialCount;
    std::lock_guard<std::mutex> guard(m_counter->lock);
    return static_cast<int>(m_counter->count);
}
