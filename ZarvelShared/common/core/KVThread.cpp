#include "KVThread.h"

#include <exception>
#include <system_error>

#include "ZarvelErrors.h"

KVThread::KVThread()
{
    // Without a gate Init refuses, so a failure here needs no report yet.
    (void)m_gate.Allocate();
}

KVThread::~KVThread()
{
    if (m_task.joinable()) {
        if (m_started) {
            Cancel();
        } else {
            // Let the waiting worker go without running the body.
            m_abandoned.store(true, std::memory_order_release);
            m_gate.Unlock(1);
        }
        m_task.join();
    }
    m_finished.store(true, std::memory_order_release);
    m_body = nullptr;
    m_parameter = nullptr;
    m_gate.Deallocate();
}

int KVThread::Init(Body body, void* parameter)
{
    if (m_task.joinable()) {
        ZARVEL_LOG_EVENT(kZarvelInvalidState);
        return kZarvelInvalidState;
    }
    if (m_gate.Allocate() != kZarvelNoError)
        return kZarvelOutOfMemory;
    m_body = body;
    m_parameter = parameter;
    try {
        m_task = std::thread(&KVThread::BootstrapRun, this);
    } catch (const std::system_error&) {
        return kZarvelOutOfMemory;
    }
    return kZarvelNoError;
}

void KVThread::Start()
{
    if (!m_task.joinable() || m_started)
        return;
    m_started = true;
    m_gate.Unlock(1);
}

void KVThread::Join()
{
    if (m_started && m_task.joinable()) {
        if (m_task.get_id() == std::this_thread::get_id()) {
            ZARVEL_LOG_EVENT(kZarvelInvalidState);  // a body cannot wait for itself
            return;
        }
        m_task.join();
    }
    m_finished.store(true, std::memory_order_release);
}

long KVThread::Run()
{
    if (!m_gate.Lock(Semaphore::kWaitForever) || m_abandoned.load(std::memory_order_acquire))
        return 0;
    m_finished.store(false, std::memory_order_release);
    if (m_body == nullptr)
        ZARVEL_THROW(kZarvelInvalidState);
    const long result = m_body(m_parameter, this);
    m_gate.Unlock(1);
    return result;
}

void KVThread::BootstrapRun(KVThread* thread)
{
    // Nothing may leave the worker: an escaping exception would end the process.
    if (thread == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelInvalidState);
        return;
    }
    try {
        thread->m_result.store(thread->Run(), std::memory_order_release);
    } catch (...) {
        ZARVEL_LOG_EVENT(kZarvelInvalidState);
        thread->m_result.store(kZarvelInvalidState, std::memory_order_release);
    }
}
