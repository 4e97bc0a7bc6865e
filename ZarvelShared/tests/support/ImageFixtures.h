#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"

// Tiles and caches of the image tests, filled from interleaved samples
// (row after row, no padding) and read back the same way.
namespace ImageFixtures {

// A tile of own bands at magnification 1, holding the samples.
template <class Sample>
std::unique_ptr<ZarvelImageTile> tileOf(int rows, int columns, int planes, const std::vector<Sample>& samples)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
    EXPECT_EQ(tile->alloc(static_cast<int>(sizeof(Sample)), planes), 0);
    const size_t rowBytes = static_cast<size_t>(tile->m_rowBytes);
    for (int y = 0; y < rows; ++y)
        std::memcpy(tile->bits(y), reinterpret_cast<const unsigned char*>(samples.data()) + y * rowBytes, rowBytes);
    return tile;
}

template <class Sample>
std::vector<Sample> samplesOf(const ZarvelImageTile& tile)
{
    const size_t perRow = static_cast<size_t>(tile.m_rowBytes) / sizeof(Sample);
    std::vector<Sample> out(perRow * static_cast<size_t>(tile.rows()));
    for (int y = 0; y < tile.rows(); ++y)
        std::memcpy(out.data() + y * perRow, tile.bits(y), perRow * sizeof(Sample));
    return out;
}

// A new cache (the caller releases it) holding the samples.
template <class Sample>
ZarvelPSImageCache* cacheOf(int mode, int rows, int columns, int channels, int extraChannels,
                            const std::vector<Sample>& samples)
{
    auto* cache = new ZarvelPSImageCache(-1, false);
    EXPECT_EQ(cache->Create(mode, columns, rows, static_cast<int>(sizeof(Sample)), channels, extraChannels, 0, 0), 0);
    const size_t rowBytes = static_cast<size_t>(cache->m_rowBytes);
    for (int y = 0; y < rows; ++y)
        std::memcpy(cache->GetData(y), reinterpret_cast<const unsigned char*>(samples.data()) + y * rowBytes, rowBytes);
    return cache;
}

template <class Sample>
std::vector<Sample> samplesOf(const ZarvelPSImageCache& cache)
{
    const size_t perRow = static_cast<size_t>(cache.m_rowBytes) / sizeof(Sample);
    std::vector<Sample> out(perRow * static_cast<size_t>(cache.m_height));
    for (int y = 0; y < cache.m_height; ++y)
        std::memcpy(out.data() + y * perRow, cache.GetData(y), perRow * sizeof(Sample));
    return out;
}

// The tile shows the cache's rows (one reference), with its format.
inline void showCache(ZarvelImageTile& tile, ZarvelPSImageCache* cache)
{
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(cache->m_width), static_cast<float>(cache->m_height));
    tile.m_planes = cache->m_channels + cache->m_extraChannels;
    tile.m_planeBytes = cache->m_bytesPerChannel;
    tile.m_colBytes = static_cast<int>(cache->m_pixelBytes);
    tile.m_rowBytes = static_cast<int>(cache->m_rowBytes);
    tile.attachImageCache(cache);
}

} // namespace ImageFixtures
