#pragma once

#include <cstddef>
#include <cstdint>

#include "ZarvelExport.h"

// The arithmetic of the separable box blur, free of images and threads.
//
// A window lo..hi (inclusive offsets, lo <= 0 <= hi) averages the samples
// around each position; positions before the first sample count as the first
// sample and positions past the last as the last. Each average is
// trunc(sum x (1 / count) + 0.5) in double precision, stored at the sample
// width. The horizontal pass rounds to samples before the vertical pass sums
// them, so the two passes may run at different times and on different
// threads and still give the same bits.
class ZARVEL_EXPORT ZarvelBoxBlurKernels {
public:
    // The one rounding of every average.
    template <class Sum>
    static int32_t average(Sum sum, double scale)
    {
        return static_cast<int32_t>(static_cast<double>(sum) * scale + 0.5);
    }

    // One line of n samples, sample i at src[i x srcStride], output i at
    // dst[i x dstStride]; src and dst must not overlap.
    template <class Sample>
    static void blurLine(int lo, int hi, int n, int srcStride, int dstStride, const Sample* __restrict src,
                         Sample* __restrict dst);

    // The horizontal pass of a whole interleaved row in two steps: the
    // window sums of channels 0..channels-1 into sums (i x planes + c),
    // then every sum averaged, over contiguous arrays. For windows whose
    // sums stay below 2^31 (count x largest sample).
    template <class Sample>
    static void windowSums(int lo, int hi, int n, int planes, int channels, const Sample* __restrict src,
                           int32_t* __restrict sums);
    static void averageSums(uint8_t* out, const int32_t* sums, size_t n, double scale);
    static void averageSums(uint16_t* out, const int32_t* sums, size_t n, double scale);

    // Vertical pass over a strip of contiguous samples: column sums of the
    // rows in the window. Sum is int32_t while rows x largest sample stays
    // below 2^31, else int64_t.
    template <class Sample, class Sum>
    static void addRow(Sum* __restrict sums, const Sample* __restrict row, size_t n);
    // One output row: the entering row joins the sums, the averages are
    // written to out, the leaving row drops out of the sums.
    static void slideRow(uint8_t* out, int32_t* sums, const uint8_t* entering, const uint8_t* leaving, size_t n,
                         double scale);
    static void slideRow(uint16_t* out, int32_t* sums, const uint16_t* entering, const uint16_t* leaving, size_t n,
                         double scale);
    static void slideRow(uint16_t* out, int64_t* sums, const uint16_t* entering, const uint16_t* leaving, size_t n,
                         double scale);
};
