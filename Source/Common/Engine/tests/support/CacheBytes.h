#pragma once

#include <cstdint>
#include <vector>

#include "ZarvelPSImageCache.h"

// Every pixel byte of a cache, row after row, for before/after comparisons.
inline std::vector<uint8_t> CacheBytes(const ZarvelPSImageCache& cache)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < cache.m_height; ++y)
        bytes.insert(bytes.end(), cache.GetData(y), cache.GetData(y) + cache.m_rowBytes);
    return bytes;
}
