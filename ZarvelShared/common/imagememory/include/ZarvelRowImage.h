#pragma once

#include <vector>

#include "ZarvelExport.h"

class ZarvelPSImageCache;

// An image seen as its row pointers: what the blitter, the blurs and the
// depth conversions need of a tile, a cache or a raw buffer. A null row is
// a row the image does not have. The view never owns the pixels.
struct ZARVEL_EXPORT ZarvelRowImage {
    // The pixel plane of a cache; its extra channels count as transparency.
    static ZarvelRowImage ofCache(const ZarvelPSImageCache& cache);
    // rows x rowBytes bytes from base (null base: no rows).
    static ZarvelRowImage ofBuffer(unsigned char* base, long rowBytes, int rows, int columns, int planeBytes,
                                   int planes);

    std::vector<unsigned char*> rows;
    int columns = 0;
    int planes = 0;     // channels per pixel
    int planeBytes = 0; // bytes per channel
    bool hasTransparency = false; // the last channel is transparency

    int pixelBytes() const { return planes * planeBytes; }
    int height() const { return static_cast<int>(rows.size()); }
    bool allRowsPresent() const
    {
        for (const unsigned char* row : rows)
            if (row == nullptr)
                return false;
        return true;
    }
};
