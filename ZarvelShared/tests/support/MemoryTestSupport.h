#pragma once

#include <string>

#include "ZarvelMemoryHeadroom.h"

// Replaces the heap headroom check for one test; the system check comes
// back when the object goes.
class ScopedHeadroom {
public:
    explicit ScopedHeadroom(ZarvelMemoryHeadroom::Check check) : m_previous(ZarvelMemoryHeadroom::SetCheck(check)) {}
    ~ScopedHeadroom() { ZarvelMemoryHeadroom::SetCheck(m_previous); }
    ScopedHeadroom(const ScopedHeadroom&) = delete;
    ScopedHeadroom& operator=(const ScopedHeadroom&) = delete;

    static bool Refuse(uint64_t) { return false; }

private:
    ZarvelMemoryHeadroom::Check m_previous;
};

inline int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
