#pragma once

#include <memory>

#include "SynchObject.h"
#include "ZarvelExport.h"

// A counting semaphore with a time-out, on a mutex and a condition
// variable. Lock, Unlock and IsLocked before a successful Allocate are a
// broken invariant: event 1006 is logged and a ZarvelException thrown.
class ZARVEL_EXPORT Semaphore : public SynchObject {
public:
    // A Lock time-out of this many milliseconds or more waits without limit.
    static constexpr unsigned kWaitForever = 0x7FFFFFFF;

    explicit Semaphore(int initialCount);
    ~Semaphore() override;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    [[nodiscard]] int Allocate() override;
    void Deallocate() override;
    [[nodiscard]] bool Lock(unsigned timeout) override;
    void Unlock(unsigned count) override;
    // Whether a Lock would have to wait now. Takes no unit.
    [[nodiscard]] virtual bool IsLocked();
    // The initial count, minus the successful locks, plus the units unlocked.
    virtual int LocksAvailable();

private:
    struct Counter;
    Counter& RequireCounter() const;

    int m_initialCount;
    std::unique_ptr<Counter> m_counter;
};
