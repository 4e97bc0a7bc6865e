#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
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

// The flags of the mapping that holds address, from /proc/self/smaps;
// empty when none does.
inline std::string MappingFlags(const void* address)
{
    const auto wanted = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2)
            inside = from <= wanted && wanted < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return {};
}
