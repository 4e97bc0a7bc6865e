#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageProperties.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"

// A photo of the samples as the host hands it to the filter: an 8-bit RGB
// image cache, beside the pixels as read.
struct SamplePhotoCache {
    ImageBuffer photo;
    ZarvelCacheRef cache;
};

// Loads the photo; a failure fails the test (the cache stays empty).
inline void LoadSamplePhotoCache(const char* path, SamplePhotoCache& loaded)
{
    ImageProperties properties;
    ASSERT_TRUE(ImageFile::Load(path, loaded.photo, properties).ok()) << path;
    const ImageLayout& layout = loaded.photo.Layout();
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    ASSERT_EQ(cache->Create(ZarvelPSImageCache::kModeRGB, layout.width, layout.height, 1, 3, 0, 0, 0), 0);
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            std::memcpy(cache->GetData(y) + x * 3, loaded.photo.Row(y) + x * layout.Planes(), 3);
    loaded.cache = std::move(cache);
}
