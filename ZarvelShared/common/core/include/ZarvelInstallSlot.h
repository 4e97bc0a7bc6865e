#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

// The one way a process-wide replaceable part is installed: a presenter,
// a provider function, a set of host actions or of services. Whoever
// provides the part installs it; everyone else reads the current one. A
// slot of a pointer never owns what it points to. Install and Current may
// be called from any thread: a reader gets a whole part, from before or
// after an install. A slot of a pointer or a function pointer is
// constant-initialised, so it may be installed into during the static
// initialisation of any file.
template <class T>
class ZarvelInstallSlot {
public:
    constexpr ZarvelInstallSlot() = default;
    explicit ZarvelInstallSlot(T initial) : m_part(std::move(initial)) {}
    ZarvelInstallSlot(const ZarvelInstallSlot&) = delete;
    ZarvelInstallSlot& operator=(const ZarvelInstallSlot&) = delete;

    // Installs part; the part installed before.
    T Install(T part)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        std::swap(m_part, part);
        return part;
    }
    // Empties the slot (a null pointer, an empty function); the part
    // installed before.
    T Uninstall() { return Install(T{}); }
    // A copy of the installed part.
    T Current() const
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_part;
    }

private:
    mutable std::mutex m_lock;
    T m_part{};
};

// Installs a part for a scope (a silent replay, a test) through the
// owning class's Install, which answers the part installed before, and
// puts that one back when the scope ends.
template <class T, T (*Install)(T)>
class ZarvelInstallScope {
public:
    explicit ZarvelInstallScope(T part) : m_previous(Install(std::move(part))) {}
    // A part held by pointer may be given as the object itself.
    template <class Part>
        requires std::is_pointer_v<T> && std::is_convertible_v<Part*, T>
    explicit ZarvelInstallScope(Part& part) : ZarvelInstallScope(static_cast<T>(&part))
    {
    }
    ~ZarvelInstallScope() { Install(std::move(m_previous)); }
    ZarvelInstallScope(const ZarvelInstallScope&) = delete;
    ZarvelInstallScope& operator=(const ZarvelInstallScope&) = delete;

private:
    T m_previous;
};
