/*
 * Computes destination rows of nearest-neighbour and bilinear stretches from positions worked out
 * beforehand. stepAxis fills the position and accumulator arrays of an axis; nearestRow and
 * bilinearRow read such arrays and pick a template with the pixel layout built in where there is
 * one. A bilinear row is cut into chunks whose integer pair sums are gathered first and then
 * weighted into samples. No state is kept between calls.
 */
#include "ZarvelStretchKernels.h"

#include "ZarvelKernelTargets.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// With step 1.5, start 1.0 and room to move, the positions run 0, 2, 3 and the accumulators 1.0,
// 0.5, 1.0: a value of exactly 1.0 is kept, not carried.
void ZarvelStretchKernels::stepAxis(double step, double start, int count, int lastPosition, bool stopBeforeLast,
                                    int32_t* position, double* accumulator)
{
    const int32_t limit = stopBeforeLast ? lastPosition - 1 : lastPosition;
    double acc = start;
    int32_t at = 0;
    for (int i = 0; i < count; ++i) {
        // The accumulator is reduced even when the position is held at the limit, so the recorded
        // fraction does not grow past 1 at the edge. With a limit of -1 (a single row) the
        // position stays 0.
        while (acc > 1.0) {
            acc -= 1.0;
            if (at < limit)
                ++at;
        }
        position[i] = at;
        accumulator[i] = acc;
        acc += step;
    }
}

namespace {

// PixelBytes and Planes are compile-time sizes for the common formats;
// 0 takes the run-time value.
template <int PixelBytes>
void copyNearest(uint8_t* __restrict dst, const uint8_t* __restrict src, const int32_t* position, int count,
                 int runtimePixelBytes)
{
    // Positions count pixels, so both offsets are scaled to bytes. A compile-time size also lets
    // the compiler replace the memcpy call with plain moves.
    const ptrdiff_t bytes = PixelBytes > 0 ? PixelBytes : runtimePixelBytes;
    for (int i = 0; i < count; ++i)
        std::memcpy(dst + i * bytes, src + position[i] * bytes, static_cast<size_t>(bytes));
}

// The weighting of bilinearSample over contiguous pair sums, in the same
// order of operations. Built for AVX2 as well as the baseline and chosen
// at load time: 4 doubles a step, the same bits (no contraction).
template <class Sample>
inline void weighPairs(Sample* __restrict out, const int32_t* __restrict top, const int32_t* __restrict bottom,
                       const int32_t* __restrict leftPair, const int32_t* __restrict rightPair,
                       const double* __restrict fx, ptrdiff_t n, double fy)
{
    // ~Sample{0} is promoted to int, so the cast back to Sample is what yields 255 or 65535.
    constexpr int32_t largest = static_cast<int32_t>(static_cast<Sample>(~Sample{0}));
    const double aboveWeight = 1.0 - fy;
    for (ptrdiff_t m = 0; m < n; ++m) {
        const double v = static_cast<double>(top[m]) * aboveWeight + static_cast<double>(bottom[m]) * fy +
                         static_cast<double>(leftPair[m]) * (1.0 - fx[m]) + static_cast<double>(rightPair[m]) * fx[m] +
                         0.5;
        // The pair sums and weights add up to four times a sample, and the shift takes that factor
        // out: four samples of 100 give 200 + 200 + 0.5, truncated to 400, then 100. Negative
        // values become 0 before the conversion.
        const int32_t t = static_cast<int32_t>(v > 0.0 ? v : 0.0) >> 2;
        out[m] = static_cast<Sample>(t > largest ? largest : t);
    }
}

// The target attribute sits on a plain overload for each sample type; with weighPairs inlined
// here, its loop is built for each target.
ZARVEL_KERNEL_TARGETS void weigh(uint8_t* out, const int32_t* top, const int32_t* bottom,
                                                             const int32_t* leftPair, const int32_t* rightPair,
                                                             const double* fx, ptrdiff_t n, double fy)
{
    weighPairs(out, top, bottom, leftPair, rightPair, fx, n, fy);
}

ZARVEL_KERNEL_TARGETS void weigh(uint16_t* out, const int32_t* top, const int32_t* bottom,
                                                             const int32_t* leftPair, const int32_t* rightPair,
                                                             const double* fx, ptrdiff_t n, double fy)
{
    weighPairs(out, top, bottom, leftPair, rightPair, fx, n, fy);
}

// Bilinear rows in two steps per chunk of samples: gathering the four
// pair sums of every sample (integer work), then the double-precision
// weighting over contiguous arrays, which the vectoriser takes whole.
template <class Sample, int Planes>
void bilinear(Sample* __restrict dst, const Sample* row0, const Sample* row1, const int32_t* left,
              const int32_t* right, const double* fx, int count, int runtimePlanes, double fy)
{
    constexpr int kChunk = 768;
    const ptrdiff_t planes = Planes > 0 ? Planes : runtimePlanes;
    // More planes than a chunk holds would make pixelsPerChunk 0 and the chunk loop would not
    // advance, so such pixels are computed sample by sample with the same formula.
    if (planes > kChunk) {
        for (int i = 0; i < count; ++i)
            for (ptrdiff_t k = 0; k < planes; ++k)
                dst[i * planes + k] = ZarvelStretchKernels::bilinearSample<Sample>(
                    row0[left[i] * planes + k], row0[right[i] * planes + k], row1[left[i] * planes + k],
                    row1[right[i] * planes + k], fx[i], fy);
        return;
    }
    alignas(16) int32_t top[kChunk], bottom[kChunk], leftPair[kChunk], rightPair[kChunk];
    alignas(16) double weight[kChunk];
    // Chunks hold whole pixels: 256 pixels for 3 planes, or 153 for 5 planes, which leaves 3 array
    // slots unused.
    const int pixelsPerChunk = static_cast<int>(kChunk / planes);
    for (int first = 0; first < count; first += pixelsPerChunk) {
        const int pixels = std::min(pixelsPerChunk, count - first);
        ptrdiff_t n = 0;
        for (int i = first; i < first + pixels; ++i) {
            const Sample* a = row0 + left[i] * planes;
            const Sample* b = row0 + right[i] * planes;
            const Sample* c = row1 + left[i] * planes;
            const Sample* d = row1 + right[i] * planes;
            for (ptrdiff_t k = 0; k < planes; ++k, ++n) {
                // Two 16-bit samples add up to at most 131070, so int32_t holds the sum exactly.
                top[n] = a[k] + b[k];
                bottom[n] = c[k] + d[k];
                leftPair[n] = a[k] + c[k];
                rightPair[n] = b[k] + d[k];
                // The fraction is repeated for every plane of the pixel, so weigh can run all its
                // arrays on one index.
                weight[n] = fx[i];
            }
        }
        weigh(dst + first * planes, top, bottom, leftPair, rightPair, weight, n, fy);
    }
}

} // namespace

void ZarvelStretchKernels::nearestRow(uint8_t* __restrict dst, const uint8_t* __restrict src,
                                      const int32_t* position, int count, int pixelBytes)
{
    // Each case gives the same bytes as the default would; the listed sizes just run with a
    // constant length. A size such as 5 takes the run-time path.
    switch (pixelBytes) {
    case 1: return copyNearest<1>(dst, src, position, count, pixelBytes);
    case 2: return copyNearest<2>(dst, src, position, count, pixelBytes);
    case 3: return copyNearest<3>(dst, src, position, count, pixelBytes);
    case 4: return copyNearest<4>(dst, src, position, count, pixelBytes);
    case 6: return copyNearest<6>(dst, src, position, count, pixelBytes);
    case 8: return copyNearest<8>(dst, src, position, count, pixelBytes);
    default: return copyNearest<0>(dst, src, position, count, pixelBytes);
    }
}

template <class Sample>
void ZarvelStretchKernels::bilinearRow(Sample* __restrict dst, const Sample* row0, const Sample* row1,
                                       const int32_t* left, const int32_t* right, const double* fx, int count,
                                       int planes, double fy)
{
    // Two planes, or more than four, go through the run-time count with the same results.
    switch (planes) {
    case 1: return bilinear<Sample, 1>(dst, row0, row1, left, right, fx, count, planes, fy);
    case 3: return bilinear<Sample, 3>(dst, row0, row1, left, right, fx, count, planes, fy);
    case 4: return bilinear<Sample, 4>(dst, row0, row1, left, right, fx, count, planes, fy);
    default: return bilinear<Sample, 0>(dst, row0, row1, left, right, fx, count, planes, fy);
    }
}

// The template's body lives in this file, so other files can link just the sample types
// instantiated here. A further type needs its own line here and a matching weigh overload.
template ZARVEL_EXPORT void ZarvelStretchKernels::bilinearRow(uint8_t*, const uint8_t*, const uint8_t*,
                                                              const int32_t*, const int32_t*, const double*, int,
                                                              int, double);
template ZARVEL_EXPORT void ZarvelStretchKernels::bilinearRow(uint16_t*, const uint16_t*, const uint16_t*,
                                                              const int32_t*, const int32_t*, const double*, int,
                                                              int, double);
