#pragma once

#include <cstdint>

class ZarvelImageTile;

// Histograms of an image, and the linear stretch between clip levels that
// they give.
struct tagHistogramData {
    // Bytes of the counted rows (rows x row bytes, so samples x sample size,
    // not pixels): the base of the clip fractions.
    uint64_t byteCount = 0;
    uint32_t combined[256] = {};
    uint32_t red[256] = {};
    uint32_t green[256] = {};
    uint32_t blue[256] = {};
    const uint32_t* minMap = nullptr;  // the channel whose first bin is the lowest
    const uint32_t* maxMap = nullptr;  // the channel whose last bin is the lowest
    uint8_t combinedMin = 0, combinedMax = 0;
    uint8_t redMin = 0, redMax = 0;
    uint8_t greenMin = 0, greenMax = 0;
    uint8_t blueMin = 0, blueMax = 0;
    uint8_t min = 0, max = 0;
    uint16_t minNonZero = 0;  // smallest non-zero sample, in the image's own range
};

// A newMaxColor of 0 means no stretch.
struct tagDynamicRange {
    uint8_t origMinColor = 0, origMaxColor = 0;
    uint8_t newMinColor = 0, newMaxColor = 0;
    uint8_t newPixelMap[256] = {};
};

class KVHistogramGen {
public:
    // Clip value that selects the per-channel extreme histograms, clipped at
    // kExtremeClip per 100,000.
    static constexpr int kExtremeChannels = 20;
    static constexpr int kExtremeClip = 25;

    // Histograms of a tile's first three samples: 16-bit samples are binned
    // by min(v >> 7, 255); combined is the bin of the pixel's mean level. 0,
    // or 1005 (logged) for a missing tile or rows, with out untouched.
    // Counted in row strips on the ZarvelParallel threads.
    [[nodiscard]] static int CalculateHistograms(const ZarvelImageTile* tile, tagHistogramData& out);

    // Adds one 256-bin histogram's counts into another.
    static void AddCounts(uint32_t* into, const uint32_t* from);

    // First and last non-empty bins, and the extreme channels, of histograms
    // already counted into data.
    static void FindExtremes(tagHistogramData& data);

    // Clips are counts per 100,000 of byteCount; -1 leaves that end unstretched.
    static void GetDynamicRange(tagDynamicRange& out, const tagHistogramData& in, int lowClip, int highClip,
                                uint8_t newMin, uint8_t newMax);
};
