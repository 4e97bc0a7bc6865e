#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "KVLookupData.h"
#include "KVProDialogModel.h"
#include "ScopedTestHome.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"

// Host images and a full-control model holding one, for the preview's tests.
namespace proimages {

// Sample (x, y, channel) of an image.
using Fill = std::function<int(int x, int y, int c)>;

inline ZarvelCacheRef MakeCache(int width, int height, int bytes, int channels, int extra, const Fill& fill)
{
    const int mode = channels == 1 ? (bytes == 2 ? ZarvelPSImageCache::kModeGray16 : ZarvelPSImageCache::kModeGray)
                                   : (bytes == 2 ? ZarvelPSImageCache::kModeRGB48 : ZarvelPSImageCache::kModeRGB);
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(1, false));
    if (cache->Create(mode, width, height, bytes, channels, extra, 0, 0) != 0)
        return {};
    const int planes = channels + extra;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = cache->GetData(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < planes; ++c) {
                const size_t at = static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(c);
                if (bytes == 2)
                    reinterpret_cast<uint16_t*>(row)[at] = static_cast<uint16_t>(fill(x, y, c));
                else
                    row[at] = static_cast<uint8_t>(fill(x, y, c));
            }
    }
    return cache;
}

// Seeded noise over the whole range of the depth (16-bit: 0..32768).
inline ZarvelCacheRef Noise(int width, int height, int bytes, int channels, int extra, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, bytes == 2 ? 32768 : 255);
    return MakeCache(width, height, bytes, channels, extra, [&](int, int, int) { return sample(random); });
}

// A smooth picture: crossing ramps, the same at both depths.
inline ZarvelCacheRef Picture(int width, int height, int bytes)
{
    return MakeCache(width, height, bytes, 3, 0, [&](int x, int y, int c) {
        const int level = 20 + x * 150 / width + y * 60 / height + c * 10;
        return bytes == 2 ? level * 32768 / 255 : level;
    });
}

// The rows of an image as bytes.
inline std::vector<uint8_t> Bytes(const ZarvelPSImageCache& cache)
{
    std::vector<uint8_t> bytes;
    const size_t rowBytes = static_cast<size_t>(cache.m_rowBytes);
    for (int y = 0; y < cache.m_height; ++y) {
        const unsigned char* row = cache.GetData(y);
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

inline int Sample(const ZarvelPSImageCache& cache, int x, int y, int c)
{
    const int planes = cache.m_channels + cache.m_extraChannels;
    const size_t at = static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(c);
    const unsigned char* row = cache.GetData(y);
    return cache.m_bytesPerChannel == 2 ? reinterpret_cast<const uint16_t*>(row)[at] : row[at];
}

// A full-control model of one image, as the launch code hands it over:
// sized, with its image, no surrounding layers and neutral settings.
struct ProModel {
    explicit ProModel(ZarvelPSImageCache* image)
    {
        KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
        model.Init(image->m_width, image->m_height, 0);
        model.SetOriginalImage(image);
        // The neutral settings, compression off.
        model.mCurrentPreviewData = ProStateData{};
        model.mBeforePreviewData = ProStateData{};
        (void)model.SetSurroundingLayers(nullptr, nullptr);
    }

    ScopedTestHome home;
    KVProDialogModel model;
};

}  // namespace proimages
