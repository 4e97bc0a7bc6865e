#pragma once

#include <atomic>

// The one way a process-wide replaceable part is installed: a presenter,
// a provider function, a set of host actions. Whoever provides the part
// installs it; everyone else reads the current one. The slot never owns
// what it holds. Install and Current are atomic, so a reader on another
// thread sees the part before or after an install, never a torn pointer;
// a slot is constant-initialised, so it may be used during static
// initialisation of any file.
//
// T is the part's class, or a function type for a provider function.
template <class T>
class ZarvelInstallSlot {
public:
    constexpr ZarvelInstallSlot() = default;
    ZarvelInstallSlot(const ZarvelInstallSlot&) = delete;
    ZarvelInstallSlot& operator=(const ZarvelInstallSlot&) = delete;

    // Installs part (null uninstalls); the part installed before.
    T* Install(T* part) noexcept { return m_part.exchange(part, std::memory_order_acq_rel); }
    T* Uninstall() noexcept { return Install(nullptr); }
    // The installed part, or null.
    T* Current() const noexcept { return m_part.load(std::memory_order_acquire); }

private:
    std::atomic<T*> m_part{nullptr};
};

// Installs a part for a scope (a silent replay, a test) through the
// owning class's Install, which answers the part installed before, and
// puts that one back when the scope ends.
template <class T, T* (*Install)(T*)>
class ZarvelInstallScope {
public:
    explicit ZarvelInstallScope(T& part) : m_previous(Install(&part)) {}
    ~ZarvelInstallScope() { Install(m_previous); }
    ZarvelInstallScope(const ZarvelInstallScope&) = delete;
    ZarvelInstallScope& operator=(const ZarvelInstallScope&) = delete;

private:
    T* m_previous;
};
