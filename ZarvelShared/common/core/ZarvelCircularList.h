#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "ZarvelErrors.h"

// A ring of the last n samples pushed (8- or 16-bit): one slot more than n
// so that a full ring and an empty one differ. Pushing onto a full ring
// drops the oldest value.
template <class Sample>
class ZarvelCircularList {
public:
    // Room for n values; 0, or 1002 (logged) without memory.
    [[nodiscard]] int Alloc(int n)
    {
        m_data.reset(n >= 0 ? new (std::nothrow) Sample[static_cast<size_t>(n) + 1]() : nullptr);
        if (!m_data) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            m_capacity = m_head = m_tail = 0;
            return kZarvelOutOfMemory;
        }
        m_capacity = n + 1;
        m_head = m_tail = 0;
        return 0;
    }

    void PushBack(Sample v)
    {
        if (m_capacity == 0)
            return;
        m_data[static_cast<size_t>(m_tail)] = v;
        m_tail = (m_tail + 1) % m_capacity;
        if (m_tail == m_head)
            m_head = (m_head + 1) % m_capacity;
    }

    // Values held, at most n.
    int Size() const { return m_capacity == 0 ? 0 : (m_tail - m_head + m_capacity) % m_capacity; }
    // The i-th oldest value held.
    Sample Get(int i) const { return m_data[static_cast<size_t>((m_head + i) % m_capacity)]; }

private:
    std::unique_ptr<Sample[]> m_data;
    int m_capacity = 0; // n + 1
    int m_head = 0;
    int m_tail = 0;
};
