/*
 * Describes a cache or a flat buffer as a list of row pointers, so that readers need not know how
 * the rows are stored. No pixels are copied: the storage must outlive the image.
 */
#include "ZarvelRowImage.h"

#include "ZarvelPSImageCache.h"

ZarvelRowImage ZarvelRowImage::ofCache(const ZarvelPSImageCache& cache)
{
    ZarvelRowImage image;
    image.columns = cache.m_width > 0 ? cache.m_width : 0;
    image.planes = cache.m_channels + cache.m_extraChannels;
    image.planeBytes = cache.m_bytesPerChannel;
    image.hasTransparency = cache.m_extraChannels > 0;
    if (cache.m_height > 0) {
        image.rows.reserve(static_cast<size_t>(cache.m_height));
        // An absent band gives null entries here, so row indices still match the cache's.
        for (int row = 0; row < cache.m_height; ++row)
            image.rows.push_back(cache.GetData(row));
    }
    return image;
}

ZarvelRowImage ZarvelRowImage::ofBuffer(unsigned char* base, long rowBytes, int rows, int columns, int planeBytes,
                                        int planes)
{
    ZarvelRowImage image;
    image.columns = columns;
    image.planes = planes;
    image.planeBytes = planeBytes;
    // A null base leaves the list empty though the format is set.
    if (base != nullptr && rows > 0) {
        image.rows.reserve(static_cast<size_t>(rows));
        for (long row = 0; row < rows; ++row)
            image.rows.push_back(base + row * rowBytes);
    }
    return image;
}
