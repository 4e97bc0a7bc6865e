/*
 * Row kernels for scaling an image. stepAxis turns a step along one axis into a source index and a
 * fraction for each output index; nearestRow copies whole pixels picked by such indices, and
 * bilinearRow blends four neighbours from two source rows. Both row functions switch on the pixel
 * layout to reach a loop whose size is fixed at compile time, with a run-time loop for other
 * layouts. No state is kept between calls.
 */
#include "ZarvelStretchKernels.h"

#include <cstddef>
#include <cstring>

// Walks the axis by adding step to a fraction and carrying whole units into the index. With step
// 1.5, start 0 and lastPosition 3, four outputs get positions 0, 1, 2, 3 and fractions 0, 0.5, 1,
// 0.5. A fraction of exactly 1 is not carried, and at the limit the index stays while the fraction
// goes on.
void ZarvelStretchKernels::stepAxis(double step, double start, int count, int lastPosition, bool stopBeforeLast,
                                    int32_t* position, double* accumulator)
{
    // Stopping one early keeps position + 1 a valid index for a right-hand neighbour. With
    // lastPosition 0 the limit is -1 and the index simply stays 0.
    const int32_t limit = stopBeforeLast ? lastPosition - 1 : lastPosition;
    double acc = start;
    int32_t at = 0;
    for (int i = 0; i < count; ++i) {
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
    const ptrdiff_t bytes = PixelBytes > 0 ? PixelBytes : runtimePixelBytes;
    for (int i = 0; i < count; ++i)
        std::memcpy(dst + i * bytes, src + position[i] * bytes, static_cast<size_t>(bytes));
}

template <class Sample, int Planes>
void bilinear(Sample* __restrict dst, const Sample* row0, const Sample* row1, const int32_t* left,
              const int32_t* right, const double* fx, int count, int runtimePlanes, double fy)
{
    // Indices count pixels, so they are scaled by the planes here; dst must not overlap either
    // source row.
    const ptrdiff_t planes = Planes > 0 ? Planes : runtimePlanes;
    for (int i = 0; i < count; ++i) {
        const Sample* a = row0 + left[i] * planes;
        const Sample* b = row0 + right[i] * planes;
        const Sample* c = row1 + left[i] * planes;
        const Sample* d = row1 + right[i] * planes;
        Sample* out = dst + i * planes;
        for (ptrdiff_t k = 0; k < planes; ++k)
            out[k] = ZarvelStretchKernels::bilinearSample<Sample>(a[k], b[k], c[k], d[k], fx[i], fy);
    }
}

} // namespace

void ZarvelStretchKernels::nearestRow(uint8_t* __restrict dst, const uint8_t* __restrict src,
                                      const int32_t* position, int count, int pixelBytes)
{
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
    switch (planes) {
    case 1: return bilinear<Sample, 1>(dst, row0, row1, left, right, fx, count, planes, fy);
    case 3: return bilinear<Sample, 3>(dst, row0, row1, left, right, fx, count, planes, fy);
    case 4: return bilinear<Sample, 4>(dst, row0, row1, left, right, fx, count, planes, fy);
    default: return bilinear<Sample, 0>(dst, row0, row1, left, right, fx, count, planes, fy);
    }
}

// The template's body is visible only here, so other files can link just these two sample types; a
// further type needs its own line.
template ZARVEL_EXPORT void ZarvelStretchKernels::bilinearRow(uint8_t*, const uint8_t*, const uint8_t*,
                                                              const int32_t*, const int32_t*, const double*, int,
                                                              int, double);
template ZARVEL_EXPORT void ZarvelStretchKernels::bilinearRow(uint16_t*, const uint16_t*, const uint16_t*,
                                                              const int32_t*, const int32_t*, const double*, int,
                                                              int, double);
