/*
 * Counts an image's levels per channel and combined, then turns the counts into a 256-entry tone
 * map. CalculateHistograms splits the rows into strips, merges their counts and lets FindExtremes
 * record the occupied ends. GetDynamicRange reads that finished record, moves inward from the ends
 * by the clip amounts and stretches what lies between onto the new range. It therefore needs a
 * record that CalculateHistograms has filled, including its byte count and channel pointers.
 */
#include "KVHistogramGen.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"

namespace {

// Lowest occupied bin. An empty histogram gives 255, because the search stops there whatever that
// bin holds.
uint8_t FirstBin(const uint32_t* hist)
{
    int i = 0;
    while (hist[i] == 0 && i < 255)
        ++i;
    return static_cast<uint8_t>(i);
}

// Highest occupied bin; an empty histogram gives 0, so its two ends come out crossed.
uint8_t LastBin(const uint32_t* hist)
{
    int i = 255;
    while (hist[i] == 0 && i > 0)
        --i;
    return static_cast<uint8_t>(i);
}

// The clip is in units of 1/100000 of base: a base of 3000000 and a clip of 500 give 15000. A clip
// of -1 stays -1, which no running sum is below, so the search loops in GetDynamicRange do not
// move at all.
int64_t ClipCount(uint64_t base, int clip)
{
    return clip == -1 ? -1 : static_cast<int64_t>(static_cast<double>(base) * clip / 100000.0);
}

// Each strip allocates its own histogram and takes the lock once to merge it, a cost that very
// short strips would pay too often.
constexpr int kHistogramMinRowsPerStrip = 32;

// One strip's counts, added into the whole image's under a lock: counts and
// the minimum do not depend on the order strips end in.
template <typename Sample>
void CountStrip(const ZarvelImageTile& tile, int firstRow, int endRow, tagHistogramData& strip)
{
    constexpr bool kWide = sizeof(Sample) == 2;
    const int columns = tile.columns();
    const int step = tile.m_planes;
    for (int y = firstRow; y < endRow; ++y) {
        const auto* pixel = reinterpret_cast<const Sample*>(tile.bits(y));
        for (int x = 0; x < columns; ++x, pixel += step) {
            int level[3];
            for (int c = 0; c < 3; ++c) {
                const int v = pixel[c];
                // Taken from the raw sample before it is reduced to a bin, so for 16-bit images
                // the minimum is on the 0..32768 scale.
                if (v != 0 && v < strip.minNonZero)
                    strip.minNonZero = static_cast<uint16_t>(v);
                // Shifting by 7 turns 0..32768 into 0..256, so the top value needs the cap to stay
                // inside the 256 bins; 16384 lands in bin 128.
                level[c] = kWide ? std::min(v >> 7, 255) : v;
            }
            ++strip.red[level[0]];
            ++strip.green[level[1]];
            ++strip.blue[level[2]];
            // Adding 1 before dividing rounds the mean to the nearest level: 10, 11, 11 gives 11
            // and 10, 10, 11 gives 10. The largest sum, 765, still lands in bin 255.
            ++strip.combined[(level[0] + level[1] + level[2] + 1) / 3];
        }
    }
}

template <typename Sample>
void CountPixels(const ZarvelImageTile& tile, tagHistogramData& d)
{
    // Start value for the minimum search; an image with only zero samples keeps it.
    constexpr uint16_t kNoneNonZero = sizeof(Sample) == 2 ? 32768 : 255;
    d.minNonZero = kNoneNonZero;
    std::mutex lock;
    (void)ZarvelParallel::ForRows(tile.rows(), kHistogramMinRowsPerStrip, [&](int firstRow, int endRow) {
        // Counting goes into a private histogram without the lock, which is held only for the
        // merge below.
        auto strip = std::make_unique<tagHistogramData>();
        strip->minNonZero = kNoneNonZero;
        CountStrip<Sample>(tile, firstRow, endRow, *strip);
        std::lock_guard<std::mutex> guard(lock);
        KVHistogramGen::AddCounts(d.red, strip->red);
        KVHistogramGen::AddCounts(d.green, strip->green);
        KVHistogramGen::AddCounts(d.blue, strip->blue);
        KVHistogramGen::AddCounts(d.combined, strip->combined);
        d.minNonZero = std::min(d.minNonZero, strip->minNonZero);
    });
}

} // namespace

int KVHistogramGen::CalculateHistograms(const ZarvelImageTile* tile, tagHistogramData& out)
{
    if (tile == nullptr || tile->bits(0) == nullptr || tile->m_planes < 3) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Reset only after the arguments pass, so a refused call leaves out untouched. The merge adds
    // to what is there, so it must start from zero.
    out = tagHistogramData{};
    // A negative row size counts as 0 rather than wrapping to a huge unsigned number.
    out.byteCount = static_cast<uint64_t>(tile->rows()) * static_cast<uint64_t>(std::max(tile->m_rowBytes, 0));
    if (tile->m_planeBytes == 1)
        CountPixels<uint8_t>(*tile, out);
    else if (tile->m_planeBytes == 2)
        CountPixels<uint16_t>(*tile, out);
    FindExtremes(out);
    return 0;
}

void KVHistogramGen::AddCounts(uint32_t* into, const uint32_t* from)
{
    for (int i = 0; i < 256; ++i)
        into[i] += from[i];
}

void KVHistogramGen::FindExtremes(tagHistogramData& d)
{
    d.combinedMin = FirstBin(d.combined);
    d.combinedMax = LastBin(d.combined);
    d.redMin = FirstBin(d.red);
    d.redMax = LastBin(d.red);
    d.greenMin = FirstBin(d.green);
    d.greenMax = LastBin(d.green);
    d.blueMin = FirstBin(d.blue);
    d.blueMax = LastBin(d.blue);

    // Picks the channel that starts lowest; green wins a tie with red, and blue must be strictly
    // lower to replace either. minMap points into d itself, so a copy of the record still refers
    // to the original's counts.
    uint8_t low = d.redMin >= d.greenMin ? d.greenMin : d.redMin;
    d.minMap = d.redMin >= d.greenMin ? d.green : d.red;
    if (d.blueMin < low) {
        d.minMap = d.blue;
        low = d.blueMin;
    }
    d.min = low;

    uint8_t high = d.redMax >= d.greenMax ? d.greenMax : d.redMax;
    d.maxMap = d.redMax >= d.greenMax ? d.green : d.red;
    if (d.blueMax < high) {
        d.maxMap = d.blue;
        high = d.blueMax;
    }
    d.max = high;
}

void KVHistogramGen::GetDynamicRange(tagDynamicRange& out, const tagHistogramData& in, int lowClip, int highClip,
                                     uint8_t newMin, uint8_t newMax)
{
    // Cleared before the early return, so no earlier map survives when neither end is to be
    // clipped.
    out = tagDynamicRange{};
    if (lowClip < 0 && highClip < 0)
        return;

    const uint32_t* lowHist = in.combined;
    int lowStart = in.combinedMin;
    int lowClipUsed = lowClip;
    if (lowClip == kExtremeChannels && in.minMap != nullptr) {
        lowHist = in.minMap;
        lowStart = in.min;
        lowClipUsed = kExtremeClip;
    }
    const uint32_t* highHist = in.combined;
    int highStart = in.combinedMax;
    int highClipUsed = highClip;
    if (highClip == kExtremeChannels && in.maxMap != nullptr) {
        highHist = in.maxMap;
        highStart = in.max;
        highClipUsed = kExtremeClip;
    }

    // L ends one past the bin that brings the sum up to the count. From bin 10 with 40 and 70
    // samples in bins 10 and 11, a count of 100 leaves L at 12. A count of 0 or less leaves it at
    // the start.
    const int64_t lowCount = ClipCount(in.byteCount, lowClipUsed);
    int L = lowStart;
    for (int64_t sum = 0; L < 256 && sum < lowCount; ++L)
        sum += lowHist[L];
    // The mirror of the low search: H ends one below the bin that reaches the count.
    const int64_t highCount = ClipCount(in.byteCount, highClipUsed);
    int H = highStart;
    for (int64_t sum = 0; H >= 0 && sum < highCount; --H)
        sum += highHist[H];

    out.origMinColor = static_cast<uint8_t>(L);
    out.origMaxColor = static_cast<uint8_t>(H);
    out.newMinColor = newMin;
    out.newMaxColor = newMax;

    // An end with clip -1 maps to itself instead of to the new limit. Both being -1 cannot reach
    // here because of the early return.
    const int lowOut = lowClip == -1 ? L : newMin;
    const int highOut = (lowClip != -1 && highClip == -1) ? H : newMax;
    // A flat image has H == L: no division, its one level goes to the low end.
    const float slope = H > L ? static_cast<float>(highOut - lowOut) / static_cast<float>(H - L) : 0.0f;
    // With L 20, H 220 and a new range of 0..255 the slope is 1.275, and level 120 maps to 127
    // because the cast drops the fraction. If clipping has crossed the ends, the map becomes a
    // step: levels below L take lowOut and the rest highOut.
    for (int i = 0; i < 256; ++i) {
        int value;
        if (i < L)
            value = lowOut;
        else if (i > H)
            value = highOut;
        else
            value = static_cast<int>(static_cast<float>(i - L) * slope + static_cast<float>(lowOut));
        out.newPixelMap[i] = static_cast<uint8_t>(value);
    }
}
