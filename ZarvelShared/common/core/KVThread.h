#pragma once

#include <atomic>
#include <thread>

#include "Semaphore.h"
#include "ZarvelExport.h"

// One worker thread, gated so that its body starts only at Start, with a
// cancel flag that the body polls and a Join that waits for the body's
// end. No thread is ever killed: the destructor lets a body that never
// started go without running it, and joins one that did (after setting
// the cancel flag). Owner and worker are the only two threads involved.
class ZARVEL_EXPORT KVThread {
public:
    // The work: returns its result (1007 when it stopped on cancel).
    using Body = long (*)(void* parameter, const KVThread* thread);

    KVThread();
    ~KVThread();
    KVThread(const KVThread&) = delete;
    KVThread& operator=(const KVThread&) = delete;

    // Keeps body and parameter and starts the worker, which waits at the
    // gate. 0; 1002 when the thread or the gate cannot be made; 1006 when
    // already initialised.
    [[nodiscard]] int Init(Body body, void* parameter);
    // Opens the gate once.
    void Start();
    // Waits for the body's end when it was started; returns at once
    // otherwise.
    void Join();

    // Owner side: ask the body to stop. Body side: poll in the loops.
    void Cancel() { m_cancel.store(true, std::memory_order_release); }
    bool IsCancelled() const { return m_cancel.load(std::memory_order_acquire); }
    // True until the worker passes the gate, and again after Join.
    bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }
    // The body's result once joined (1006 when the worker failed).
    long Result() const { return m_result.load(std::memory_order_acquire); }

private:
    long Run();
    static void BootstrapRun(KVThread* thread);

    std::thread m_task;
    Semaphore m_gate{0};
    void* m_parameter = nullptr;
    Body m_body = nullptr;
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_cancel{false};
    bool m_started = false;                 // owner only
    std::atomic<bool> m_abandoned{false};   // the worker leaves without running the body
    std::atomic<long> m_result{0};
};
