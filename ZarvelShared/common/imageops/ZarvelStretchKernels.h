#pragma once

#include <cstdint>

#include "ZarvelExport.h"

// The arithmetic of the blitter's stretches, free of images and threads.
//
// Both stretches walk the source with an accumulator per axis: before each
// destination position, while the accumulator is greater than 1 it loses 1
// and the source position moves on by one; after the position it grows by
// the step (source size / destination size). stepAxis runs that walk once
// per axis and records, for every destination position, the source
// position and the accumulator; the row kernels then only look up, so any
// set of rows may be done in any order with the same bits.
class ZARVEL_EXPORT ZarvelStretchKernels {
public:
    // Walks one axis of count destination positions from start. The source
    // position never passes stopBefore - 1 (rows: the last source row is
    // reached only as a neighbour) or, along a row, lastPosition.
    static void stepAxis(double step, double start, int count, int lastPosition, bool stopBeforeLast,
                         int32_t* position, double* accumulator);

    // Nearest neighbour: destination pixel i is source pixel position[i].
    static void nearestRow(uint8_t* __restrict dst, const uint8_t* __restrict src, const int32_t* position,
                           int count, int pixelBytes);

    // Bilinear: a, b from row0 at left[i] and right[i], c, d from row1 at
    // the same places; for every channel
    //   trunc((a + b)(1 - fy) + (c + d) fy + (a + c)(1 - fx) + (b + d) fx + 0.5) >> 2
    // in double precision, clamped to the sample range (an enlargement
    // starts with negative fractions and can leave it).
    template <class Sample>
    static void bilinearRow(Sample* __restrict dst, const Sample* row0, const Sample* row1, const int32_t* left,
                            const int32_t* right, const double* fx, int count, int planes, double fy);

    // One sample of the bilinear stretch; the row kernel's reference.
    template <class Sample>
    static Sample bilinearSample(uint32_t a, uint32_t b, uint32_t c, uint32_t d, double fx, double fy);
};

template <class Sample>
inline Sample ZarvelStretchKernels::bilinearSample(uint32_t a, uint32_t b, uint32_t c, uint32_t d, double fx,
                                                   double fy)
{
    const double v = static_cast<double>(a + b) * (1.0 - fy) + static_cast<double>(c + d) * fy +
                     static_cast<double>(a + c) * (1.0 - fx) + static_cast<double>(b + d) * fx + 0.5;
    constexpr int32_t largest = static_cast<int32_t>(static_cast<Sample>(~Sample{0}));
    // The sums stay far inside the 32-bit range: 4 x 65535 x a few.
    if (!(v > 0.0))
        return 0;
    const int32_t out = static_cast<int32_t>(v) >> 2;
    return static_cast<Sample>(out > largest ? largest : out);
}
