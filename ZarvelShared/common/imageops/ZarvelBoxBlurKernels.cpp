/*
 * Computes window averages with running sums: moving one position adds the entering sample and
 * subtracts the leaving one, so the cost per sample does not grow with the window. Horizontally,
 * blurLine does this for one channel in a single step, while windowSums and averageSums split it
 * in two. Vertically, the caller first fills the sums with addRow and then calls slideRow once for
 * each output row, in order. All buffers belong to the caller.
 */
#include "ZarvelBoxBlurKernels.h"

#include "ZarvelKernelTargets.h"

#include <algorithm>

namespace {

// The running window sum along one line of n samples (sample i at
// src[i x stride]), handed to emit(i, sum) for every position. Positions
// outside the line take the nearest end sample. Every window fits 32 bits:
// at most 65,536 positions of 65,535.
template <class Sample, class Emit>
inline void slideWindow(int lo, int hi, int n, int stride, const Sample* __restrict src, Emit emit)
{
    if (n <= 0 || hi < lo)
        return;
    // For five samples, position -2 reads sample 0 and position 7 reads sample 4.
    const auto at = [&](long p) -> uint32_t { return src[std::clamp<long>(p, 0, n - 1) * stride]; };
    uint32_t sum = 0;
    for (long p = lo; p <= hi; ++p)
        sum += at(p);
    // Edges where the window leaves the line, then the middle where both
    // the leaving and the entering sample lie inside it.
    const long middleBegin = std::min<long>(std::max<long>(-lo, 0), n);
    // With 10 samples and a window of -2..2, positions 0 and 1 are the left edge, 2..6 the middle
    // and 7..9 the right edge. When the window is wider than the line the middle is empty, and the
    // clamped loops do all the work.
    const long middleEnd = std::max<long>(std::min<long>(static_cast<long>(n) - 1 - hi, n), middleBegin);
    long i = 0;
    for (; i < middleBegin; ++i) {
        emit(i, sum);
        // Moves the sum on to position i + 1, so it must follow emit. The unsigned difference may
        // wrap when the leaving sample is larger, but the sum still comes out right because its
        // true value fits 32 bits.
        sum += at(i + hi + 1) - at(i + lo);
    }
    // In the middle no position needs clamping, so two moving pointers replace the clamp and the
    // multiplication.
    const Sample* leaving = src + (i + lo) * stride;
    const Sample* entering = src + (i + hi + 1) * stride;
    for (; i < middleEnd; ++i) {
        emit(i, sum);
        sum += static_cast<uint32_t>(*entering) - static_cast<uint32_t>(*leaving);
        leaving += stride;
        entering += stride;
    }
    for (; i < n; ++i) {
        emit(i, sum);
        sum += at(i + hi + 1) - at(i + lo);
    }
}

template <class Sample>
inline void averageAll(Sample* __restrict out, const int32_t* __restrict sums, size_t n, double scale)
{
    for (size_t j = 0; j < n; ++j)
        out[j] = static_cast<Sample>(ZarvelBoxBlurKernels::average(sums[j], scale));
}

} // namespace

template <class Sample>
void ZarvelBoxBlurKernels::blurLine(int lo, int hi, int n, int srcStride, int dstStride,
                                    const Sample* __restrict src, Sample* __restrict dst)
{
    // For samples 10, 20, 60 and a window of -1..1 the sums are 40, 90 and 140, which give 13, 30
    // and 47.
    const double scale = 1.0 / (static_cast<double>(hi) - lo + 1);
    slideWindow(lo, hi, n, srcStride, src,
                [&](long i, uint32_t sum) { dst[i * dstStride] = static_cast<Sample>(average(sum, scale)); });
}

template <class Sample>
void ZarvelBoxBlurKernels::windowSums(int lo, int hi, int n, int planes, int channels, const Sample* __restrict src,
                                      int32_t* __restrict sums)
{
    // Channels from channels up to planes - 1 are skipped, and their places in sums keep what the
    // caller had there.
    for (int c = 0; c < channels; ++c)
        slideWindow(lo, hi, n, planes, src + c,
                    [&](long i, uint32_t sum) { sums[i * planes + c] = static_cast<int32_t>(sum); });
}

ZARVEL_KERNEL_TARGETS void ZarvelBoxBlurKernels::averageSums(uint8_t* out, const int32_t* sums, size_t n,
                                                             double scale)
{
    averageAll(out, sums, n, scale);
}

ZARVEL_KERNEL_TARGETS void ZarvelBoxBlurKernels::averageSums(uint16_t* out, const int32_t* sums, size_t n,
                                                             double scale)
{
    averageAll(out, sums, n, scale);
}

// Adds to what is already in sums, so the caller must start from zeros.
template <class Sample, class Sum>
void ZarvelBoxBlurKernels::addRow(Sum* __restrict sums, const Sample* __restrict row, size_t n)
{
    for (size_t j = 0; j < n; ++j)
        sums[j] += static_cast<Sum>(row[j]);
}

namespace {

// Between calls the sums hold the window less its entering row. With 40 in the sums, 60 entering
// and a scale of 0.2, the output is 20; after 10 leaves, 90 stays for the next row. out must be
// neither of the two input rows.
template <class Sample, class Sum>
inline void slide(Sample* __restrict out, Sum* __restrict sums, const Sample* __restrict entering,
                  const Sample* __restrict leaving, size_t n, double scale)
{
    for (size_t j = 0; j < n; ++j) {
        const Sum sum = sums[j] + static_cast<Sum>(entering[j]);
        out[j] = static_cast<Sample>(ZarvelBoxBlurKernels::average(sum, scale));
        sums[j] = sum - static_cast<Sum>(leaving[j]);
    }
}

} // namespace

// Built for AVX2 as well as the baseline, chosen at load time; integer
// sums and one rounding, so both give the same bits.
ZARVEL_KERNEL_TARGETS void ZarvelBoxBlurKernels::slideRow(
    uint8_t* out, int32_t* sums, const uint8_t* entering, const uint8_t* leaving, size_t n, double scale)
{
    slide(out, sums, entering, leaving, n, scale);
}

ZARVEL_KERNEL_TARGETS void ZarvelBoxBlurKernels::slideRow(
    uint16_t* out, int32_t* sums, const uint16_t* entering, const uint16_t* leaving, size_t n, double scale)
{
    slide(out, sums, entering, leaving, n, scale);
}

// For windows whose sums pass 32 bits: 40,000 rows of 65,535 make 2,621,400,000.
void ZarvelBoxBlurKernels::slideRow(uint16_t* out, int64_t* sums, const uint16_t* entering, const uint16_t* leaving,
                                    size_t n, double scale)
{
    slide(out, sums, entering, leaving, n, scale);
}

template ZARVEL_EXPORT void ZarvelBoxBlurKernels::blurLine(int, int, int, int, int, const uint8_t*, uint8_t*);
template ZARVEL_EXPORT void ZarvelBoxBlurKernels::blurLine(int, int, int, int, int, const uint16_t*, uint16_t*);
template ZARVEL_EXPORT void ZarvelBoxBlurKernels::windowSums(int, int, int, int, int, const uint8_t*, int32_t*);
template ZARVEL_EXPORT void ZarvelBoxBlurKernels::windowSums(int, int, int, int, int, const uint16_t*, int32_t*);

// The 64-bit sum is paired with 16-bit samples only, as the 8-bit vertical pass uses int32_t
// throughout.
template ZARVEL_EXPORT void ZarvelBoxBlurKernels::addRow(int32_t*, const uint8_t*, size_t);
template ZARVEL_EXPORT void ZarvelBoxBlurKernels::addRow(int32_t*, const uint16_t*, size_t);
template ZARVEL_EXPORT void ZarvelBoxBlurKernels::addRow(int64_t*, const uint16_t*, size_t);
