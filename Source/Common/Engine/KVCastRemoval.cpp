/*
 * Removes a colour cast by measuring near-grey pixels and correcting each channel through a table.
 * findCastValues only measures a tile, while doCastRemoval measures a cache and then tones it in
 * place. Both go through AnalyseRows, which gathers three histograms in parallel strips and passes
 * them to AnalyseCastHistograms for black points, white points and gammas. make3PointLUT turns one
 * channel's three values into a 256-entry table, and toneLine applies the tables. 16-bit samples
 * have to be widened to the full range before they are measured or toned.
 */
#include "KVCastRemoval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "KVHistogramGen.h"
#include "ZarvelImageTile.h"
#include "ZarvelImageUtils.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"

namespace {

// Counts only pixels close to grey, so that strongly coloured ones do not pass for a cast.
// Closeness is the squared distance from the pixel's own mean: 120, 130, 140 has mean 130 and
// distance 200, and counts if threshold is above 200. A counted pixel adds one to each histogram
// and to counter, so all four grow by the same total.
template <typename Sample>
void GatherRow(const Sample* row, uint32_t count, uint32_t* histR, uint32_t* histG, uint32_t* histB,
               uint32_t threshold, uint32_t* counter, bool hasAlpha)
{
    // Reduces 16-bit samples to their top byte, so that both depths fit the 256-entry histograms.
    constexpr int kShift = sizeof(Sample) == 2 ? 8 : 0;
    const uint32_t stride = hasAlpha ? 4 : 3;
    for (uint32_t i = 0; i < count; ++i, row += stride) {
        if (hasAlpha && row[3] == 0)
            continue;
        const int r = row[0] >> kShift;
        const int g = row[1] >> kShift;
        const int b = row[2] >> kShift;
        const int m = (r + g + b) / 3;
        const uint32_t distance =
            static_cast<uint32_t>((r - m) * (r - m) + (g - m) * (g - m) + (b - m) * (b - m));
        if (distance < threshold) {
            ++histR[r];
            ++histG[g];
            ++histB[b];
            ++*counter;
        }
    }
}

// 16-bit value through an 8-bit table: linear between the two entries
// around v / 257, so that 0 and 65535 stay exact and identity stays identity.
inline uint16_t Interpolate(const uint8_t* lut, uint16_t v)
{
    const uint32_t index = v / 257u;
    const uint32_t fraction = v % 257u;
    // Index 255 arises only for 65535, and has to return here because the code below reads entry
    // index + 1.
    if (index >= 255)
        return static_cast<uint16_t>(lut[255] * 257u);
    const int32_t low = lut[index] * 257;
    const int32_t high = lut[index + 1] * 257;
    // Under the identity table, 300 has index 1 and fraction 43, giving 257 + 257 * 43 / 257 =
    // 300. The arithmetic is signed because a table may also fall.
    return static_cast<uint16_t>(low + ((high - low) * static_cast<int32_t>(fraction)) / 257);
}

uint32_t Sum(const uint32_t* hist, int from, int to)
{
    uint32_t sum = 0;
    for (int i = from; i <= to; ++i)
        sum += hist[i];
    return sum;
}

} // namespace

void gatherCastHistogramLine(const uint8_t* row, uint32_t mode, uint32_t count, uint32_t* histR, uint32_t* histG,
                             uint32_t* histB, uint32_t threshold, uint32_t* counter, uint8_t hasAlpha)
{
    if (mode == kCastModeRGB8)
        GatherRow(row, count, histR, histG, histB, threshold, counter, hasAlpha != 0);
    else if (mode == kCastModeRGB16)
        GatherRow(reinterpret_cast<const uint16_t*>(row), count, histR, histG, histB, threshold, counter,
                  hasAlpha != 0);
}

// Gives, in hundredths, the gamma that brings level m to the middle. The factor -332.19281 is -100
// / log10(2), so 128 gives 100, which changes nothing, and 64 gives 200. Levels above 210 or below
// 45 get a fixed gamma instead.
uint32_t midtone2Gamma(uint16_t m)
{
    if (m > 210)
        return 10;
    if (m < 45)
        return 250;
    const int g = static_cast<int>(std::log10(m * 0.00390625) * -332.19281);
    return static_cast<uint32_t>(std::clamp(g, 10, 255));
}

// Takes n as the number of pixels counted in each histogram. Black points, white points and gammas
// are settled in turn; whatever is not settled keeps its neutral value, and the early returns
// further down still hand back the points found so far.
CastValues AnalyseCastHistograms(const uint32_t* histR, const uint32_t* histG, const uint32_t* histB, uint32_t n)
{
    CastValues values = CastValues::Neutral();
    const uint32_t* hists[3] = {histR, histG, histB};
    const uint32_t clip = static_cast<uint32_t>(n * 20.0 * 0.01);

    // Black points: the level at which each channel's count from 0 reaches
    // the clip, relative to the channel that gets there first.
    const uint32_t darkThird = (Sum(histR, 0, 63) + Sum(histG, 0, 63) + Sum(histB, 0, 63)) / 3;
    // Acts only if levels 0 to 63 hold, averaged over the channels, more than 20 per cent of the
    // pixels, so an image with few shadows keeps its black points. For 1000 pixels the clip is
    // 200.
    if (darkThird > clip && darkThird >= 1) {
        std::array<int, 3> level{};
        for (int c = 0; c < 3; ++c) {
            uint32_t sum = 0;
            int v = 0;
            for (; v < 255; ++v) {
                sum += hists[c][v];
                if (sum >= clip)
                    break;
            }
            level[static_cast<size_t>(c)] = v;
        }
        const int least = *std::min_element(level.begin(), level.end());
        // Levels 10, 20 and 15 give black points 0, 12 and 6: the channel that arrives first stays
        // put and the others are pulled down by 1.2 times their gap.
        values.BP1 = static_cast<int32_t>(1.2 * (level[0] - least));
        values.BP2 = static_cast<int32_t>(1.2 * (level[1] - least));
        values.BP3 = static_cast<int32_t>(1.2 * (level[2] - least));
    }

    // White points, the mirror image from 255 down.
    const uint32_t lightThird = (Sum(histR, 192, 255) + Sum(histG, 192, 255) + Sum(histB, 192, 255)) / 3;
    if (lightThird > clip && lightThird >= 1) {
        std::array<int, 3> level{};
        for (int c = 0; c < 3; ++c) {
            uint32_t sum = 0;
            int v = 255;
            for (; v > 0; --v) {
                sum += hists[c][v];
                if (sum >= clip)
                    break;
            }
            level[static_cast<size_t>(c)] = v;
        }
        const int greatest = *std::max_element(level.begin(), level.end());
        // Levels 250, 240 and 245 give white points 255, 243 and 249; the lower white point
        // brightens the channel that falls short.
        values.WP1 = static_cast<uint32_t>(255 - static_cast<int>(1.2 * (greatest - level[0])));
        values.WP2 = static_cast<uint32_t>(255 - static_cast<int>(1.2 * (greatest - level[1])));
        values.WP3 = static_cast<uint32_t>(255 - static_cast<int>(1.2 * (greatest - level[2])));
    }

    // Midtones: the channel with the middle mean is the reference; the
    // others get the gamma that pulls their mean towards it.
    std::array<uint32_t, 3> count{};
    std::array<double, 3> mean{};
    for (int c = 0; c < 3; ++c) {
        uint64_t weighted = 0;
        for (int v = 64; v <= 191; ++v) {
            count[static_cast<size_t>(c)] += hists[c][v];
            weighted += static_cast<uint64_t>(hists[c][v]) * static_cast<uint64_t>(v);
        }
        mean[static_cast<size_t>(c)] =
            count[static_cast<size_t>(c)] != 0 ? static_cast<double>(weighted) / count[static_cast<size_t>(c)] : 0.0;
    }
    if ((count[0] + count[1] + count[2]) / 3 == 0)
        return values;
    const double r = mean[0], g = mean[1], b = mean[2];
    // Packs three comparisons into bits: r > g is 4, g > b is 2, b > r is 1. Means 140, 130, 120
    // give 6, which the table maps to channel 1, the middle one. 0 means that all are equal, and 7
    // would need a circular order; both map to -1.
    const int order = (r > g) * 4 + (b > r) + (g > b) * 2;
    static constexpr int kReferenceOfOrder[8] = {-1, 1, 0, 2, 2, 0, 1, -1};
    const int reference = kReferenceOfOrder[order];
    // Also keeps the division by ref below from meeting 0, the mean given to a channel without
    // midtones.
    if (reference < 0 || mean[static_cast<size_t>(reference)] <= 0.0)
        return values;
    const double ref = mean[static_cast<size_t>(reference)];
    uint32_t* gammas[3] = {&values.Gamma1, &values.Gamma2, &values.Gamma3};
    // With a reference mean of 130, a channel of mean 143 lies 10 per cent above it, so target is
    // 128 * 1.12, cut to 143, and the gamma becomes 84.
    for (int c = 0; c < 3; ++c) {
        if (c == reference)
            continue;
        // A channel brighter than the reference gets a gamma that darkens it.
        const double target = 128.0 * (1.0 + 1.2 * (mean[static_cast<size_t>(c)] - ref) / ref);
        *gammas[c] = midtone2Gamma(static_cast<uint16_t>(static_cast<int>(target)));
    }
    return values;
}

// Builds a table that applies the gamma first and the stretch after it. Values out of range yield
// the identity, so the caller can apply the table in either case.
void make3PointLUT(int black, uint32_t white, uint32_t gamma, uint8_t* lut)
{
    if (lut == nullptr)
        return;
    const bool valid = static_cast<int64_t>(white) > black && black >= -64 && black <= 255 && white <= 320 &&
                       gamma != 0;
    if (!valid) {
        for (int i = 0; i < 256; ++i)
            lut[i] = static_cast<uint8_t>(i);
        return;
    }
    // Stretch: level black goes to 0 and level white to 255, rounded, so
    // that the neutral stretch is the identity and white stays white.
    uint8_t stretch[256] = {};
    const int64_t span = static_cast<int64_t>(white) - black;
    // Starts at black so that the difference is never negative; levels below it keep their initial
    // 0. Black 12 with white 255 takes 133 to 127, and levels above white are held at 255.
    for (int v = std::max(black, 0); v <= 255; ++v)
        stretch[v] = static_cast<uint8_t>(std::min<int64_t>((2 * 255 * (v - black) + span) / (2 * span), 255));

    const double exponent = 1.0 / (gamma * 0.01);
    for (int i = 0; i < 256; ++i) {
        const double y = std::pow(i / 255.0, exponent) * 255.0;
        // Rounded, so that gamma 100 keeps every level, white included.
        const int index = y > 255.0 ? 255 : (y < 0.0 ? 0 : static_cast<int>(y + 0.5));
        lut[i] = stretch[index];
    }
}

void toneLine(uint8_t* row, uint32_t mode, uint32_t count, const uint8_t* lutR, const uint8_t* lutG,
              const uint8_t* lutB, const uint8_t* lut4, uint8_t hasAlpha)
{
    const uint32_t stride = hasAlpha != 0 ? 4 : 3;
    if (mode == kCastModeRGB8) {
        for (uint32_t i = 0; i < count; ++i, row += stride) {
            if (hasAlpha != 0 && row[3] == 0)
                continue;
            row[0] = lutR[row[0]];
            row[1] = lutG[row[1]];
            row[2] = lutB[row[2]];
        }
    } else if (mode == kCastModeRGB16) {
        auto* samples = reinterpret_cast<uint16_t*>(row);
        for (uint32_t i = 0; i < count; ++i, samples += stride) {
            samples[0] = Interpolate(lutR, samples[0]);
            samples[1] = Interpolate(lutG, samples[1]);
            samples[2] = Interpolate(lutB, samples[2]);
        }
    }
}

namespace {

constexpr int kLeastCastExtent = 16;
constexpr int kCastMinRowsPerStrip = 32;
constexpr int32_t kImageModeRGB = 3;
constexpr int32_t kImageModeRGB48 = 11;

// 0 stands for a depth that cannot be measured; both callers test for it before any row is
// analysed.
uint32_t CastModeOfDepth(int bytesPerSample)
{
    return bytesPerSample == 1 ? kCastModeRGB8 : (bytesPerSample == 2 ? kCastModeRGB16 : 0);
}

// Gathers the near-grey histograms of rows 0..rows-1 and analyses them.
template <typename RowOf>
CastValues AnalyseRows(int rows, uint32_t width, uint32_t mode, bool hasAlpha, RowOf rowOf)
{
    uint32_t histR[256] = {}, histG[256] = {}, histB[256] = {};
    uint32_t counter = 0;
    // Each strip counts on its own, then adds its counts under the lock: the
    // sums do not depend on the order strips end in.
    std::mutex lock;
    (void)ZarvelParallel::ForRows(rows, kCastMinRowsPerStrip, [&](int firstRow, int endRow) {
        uint32_t stripR[256] = {}, stripG[256] = {}, stripB[256] = {};
        uint32_t stripCounter = 0;
        for (int y = firstRow; y < endRow; ++y) {
            // rowOf may be called from several threads at once. Its pointer is used up before the
            // next call on the same thread, and a null row adds nothing.
            const uint8_t* row = rowOf(y);
            if (row != nullptr)
                gatherCastHistogramLine(row, mode, width, stripR, stripG, stripB, kCastGreyThreshold,
                                        &stripCounter, hasAlpha);
        }
        std::lock_guard<std::mutex> guard(lock);
        KVHistogramGen::AddCounts(histR, stripR);
        KVHistogramGen::AddCounts(histG, stripG);
        KVHistogramGen::AddCounts(histB, stripB);
        counter += stripCounter;
    });
    return AnalyseCastHistograms(histR, histG, histB, counter);
}

} // namespace

// Leaves out untouched when tile is null or under 16 pixels on a side, but sets it to neutral when
// the layout is not supported, so out needs a usable value beforehand.
void findCastValues(ZarvelImageTile* tile, CastValues& out)
{
    if (tile == nullptr || tile->columns() < kLeastCastExtent || tile->rows() < kLeastCastExtent)
        return;
    // Only interleaved RGB, with or without transparency, is measured.
    const int pixelSamples = tile->m_bHasTransparency ? 4 : 3;
    CastValues values = CastValues::Neutral();
    const uint32_t mode = CastModeOfDepth(tile->m_planeBytes);
    // The tile is only read, as other threads may be reading it meanwhile
    // (a compression made in the background): 16-bit rows are widened to
    // the full range in a copy, one row at a time.
    const auto rowOf = [tile, wide = mode == kCastModeRGB16](int y) -> const uint8_t* {
        const uint8_t* row = tile->bits(y);
        if (!wide || row == nullptr)
            return row;
        // One buffer per thread, since strips may run side by side. The pointer returned stays
        // good only until the next call on that thread.
        thread_local std::vector<uint8_t> widened;
        widened.assign(row, row + tile->m_rowBytes);
        ZarvelImageUtils::ToFull16Bit(
            ZarvelRowImage::ofBuffer(widened.data(), tile->m_rowBytes, 1, tile->columns(), 2, tile->m_planes));
        return widened.data();
    };
    if (mode != 0 && tile->m_planes == pixelSamples && tile->m_rowBytes != 0)
        values =
            AnalyseRows(tile->rows(), static_cast<uint32_t>(tile->columns()), mode, tile->m_bHasTransparency, rowOf);
    out = values;
}

void doCastRemoval(ZarvelPSImageCache* cache)
{
    if (cache == nullptr || cache->m_width < kLeastCastExtent || cache->m_height < kLeastCastExtent)
        return;
    const bool hasAlpha = cache->m_extraChannels > 0;
    const uint32_t mode = CastModeOfDepth(cache->m_bytesPerChannel);
    const bool rgb = (cache->m_imageMode == kImageModeRGB || cache->m_imageMode == kImageModeRGB48) &&
                     cache->m_channels == 3 && cache->m_extraChannels <= 1;
    if (mode == 0 || !rgb || cache->m_rowBytes == 0)
        return;
    // Comes after the early returns, because from here to ToPS16Bit at the end a 16-bit cache
    // holds full-range samples; a return in between would leave it that way.
    ZarvelImageUtils::ToFull16Bit(cache);
    const CastValues values = AnalyseRows(cache->m_height, static_cast<uint32_t>(cache->m_width), mode, hasAlpha,
                                          [cache](int y) { return cache->GetData(y); });
    if (!values.IsNeutral()) {
        uint8_t lutR[256], lutG[256], lutB[256];
        make3PointLUT(values.BP1, values.WP1, values.Gamma1, lutR);
        make3PointLUT(values.BP2, values.WP2, values.Gamma2, lutG);
        make3PointLUT(values.BP3, values.WP3, values.Gamma3, lutB);
        const uint32_t width = static_cast<uint32_t>(cache->m_width);
        (void)ZarvelParallel::ForRows(cache->m_height, 64, [&](int firstRow, int endRow) {
            for (int y = firstRow; y < endRow; ++y)
                if (uint8_t* row = cache->GetData(y))
                    toneLine(row, mode, width, lutR, lutG, lutB, nullptr, hasAlpha);
        });
    }
    // Runs for neutral values too, since the widening above has been done by then whether or not
    // any row was toned.
    ZarvelImageUtils::ToPS16Bit(cache);
}
