/*
 * Gives a square float matrix its storage and its bulk operations. alloc sizes the vector from
 * m_size, and swap, elements and debugDump then work on that storage, so alloc has to succeed
 * first and m_size must not change afterwards.
 */
#include "ZarvelKernel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "ZarvelErrors.h"
#include "ZarvelMemoryHeadroom.h"

int ZarvelKernel::alloc()
{
    if (m_size < 0) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The zeros are written at once, so an overcommitted promise would be
    // called in: judge the memory first.
    const uint64_t bytes = static_cast<uint64_t>(m_size) * static_cast<uint64_t>(m_size) * sizeof(float);
    if (!ZarvelMemoryHeadroom::Allows(bytes)) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    try {
        m_data.assign(static_cast<size_t>(m_size) * static_cast<size_t>(m_size), 0.0f);
    } catch (const std::bad_alloc&) {
        // Drops floats left from an earlier size, so a failed alloc leaves the matrix without
        // storage.
        m_data.clear();
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    } catch (const std::length_error&) {
        m_data.clear();
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    return kZarvelNoError;
}

void ZarvelKernel::swap(int i, int j)
{
    std::swap(m_data[static_cast<size_t>(i)], m_data[static_cast<size_t>(j)]);
}

// The count comes from the vector: after alloc with m_size 3, nine floats are read, so the array
// must hold that many. Null leaves the weights as they are.
void ZarvelKernel::elements(const float* array)
{
    if (array != nullptr)
        std::copy(array, array + m_data.size(), m_data.begin());
}

void ZarvelKernel::debugDump() const
{
    ZarvelErrors::LogEntry("ZarvelKernel::debugDump> kernel size: %d x %d\n", m_size, m_size);
    // Each logged line keeps x fixed while y runs along it, so stored rows appear as columns.
    for (int x = 0; x < m_size; ++x) {
        std::string line = "ZarvelKernel::debugDump>   ";
        for (int y = 0; y < m_size; ++y) {
            char number[64];
            snprintf(number, sizeof number, "%f ", static_cast<double>(element(x, y)));
            line += number;
        }
        line += "\n";
        ZarvelErrors::LogEntry("%s", line.c_str());
    }
}
