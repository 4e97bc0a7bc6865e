#include "ZarvelStretchKernels.h"

#include <cstddef>
#include <cstring>

void ZarvelStretchKernels::stepAxis(double step, double start, int count, int lastPosition, bool stopBeforeLast,
                                    int32_t* position, double* accumulator)
{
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

template <int PixelBytes>
void copyNearest(uint8_t* __restrict dst, const uint8_t* __restrict src, const int32_t* position, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(dst + static_cast<ptrdiff_t>(i) * PixelBytes,
                    src + static_cast<ptrdiff_t>(position[i]) * PixelBytes, PixelBytes);
}

void copyNearest(uint8_t* __restrict dst, const uint8_t* __restrict src, const int32_t* position, int count,
                 int pixelBytes)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(dst + static_cast<ptrdiff_t>(i) * pixelBytes,
                    src + static_cast<ptrdiff_t>(position[i]) * pixelBytes, static_cast<size_t>(pixelBytes));
}

template <class Sample, int Planes>
void bilinear(Sample* __restrict dst, const Sample* row0, const Sample* row1, const int32_t* left,
              const int32_t* right, const double* fx, int count, double fy)
{
    for (int i = 0; i < count; ++i) {
        const Sample* a = row0 + static_cast<ptrdiff_t>(left[i]) * Planes;
        const Sample* b = row0 + static_cast<ptrdiff_t>(right[i]) * Planes;
        const Sample* c = row1 + static_cast<ptrdiff_t>(left[i]) * Planes;
        const Sample* d = row1 + static_cast<ptrdiff_t>(right[i]) * Planes;
        Sample* out = dst + static_cast<ptrdiff_t>(i) * Planes;
        for (int k = 0; k < Planes; ++k)
            out[k] = ZarvelStretchKernels::bilinearSample<Sample>(a[k], b[k], c[k], d[k], fx[i], fy);
    }
}

template <class Sample>
void bilinear(Sample* __restrict dst, const Sample* row0, const Sample* row1, const int32_t* left,
              const int32_t* right, const double* fx, int count, int planes, double fy)
{
    for (int i = 0; i < count; ++i) {
        const Sample* a = row0 + static_cast<ptrdiff_t>(left[i]) * planes;
        const Sample* b = row0 + static_cast<ptrdiff_t>(right[i]) * planes;
        const Sample* c = row1 + static_cast<ptrdiff_t>(left[i]) * planes;
        const Sample* d = row1 + static_cast<ptrdiff_t>(right[i]) * planes;
        Sample* out = dst + static_cast<ptrdiff_t>(i) * planes;
        for (int k = 0; k < planes; ++k)
            out[k] = ZarvelStretchKernels::bilinearSample<Sample>(a[k], b[k], c[k], d[k], fx[i], fy);
    }
}

} // namespace

void ZarvelStretchKernels::nearestRow(uint8_t* __restrict dst, const uint8_t* __restrict src,
                                      const int32_t* position, int count, int pixelBytes)
{
    switch (pixelBytes) {
    case 1: return copyNearest<1>(dst, src, position, count);
    case 2: return copyNearest<2>(dst, src, position, count);
    case 3: return copyNearest<3>(dst, src, position, count);
    case 4: return copyNearest<4>(dst, src, position, count);
    case 6: return copyNearest<6>(dst, src, position, count);
    case 8: return copyNearest<8>(dst, src, position, count);
    default: return copyNearest(dst, src, position, count, pixelBytes);
    }
}

template <class Sample>
void ZarvelStretchKernels::bilinearRow(Sample* __restrict dst, const Sample* row0, const Sample* row1,
                                       const int32_t* left, const int32_t* right, const double* fx, int count,
                                       int planes, double fy)
{
    switch (planes) {
    case 1: return bilinear<Sample, 1>(dst, row0, row1, left, right, fx, count, fy);
    case 3: return bilinear<Sample, 3>(dst, row0, row1, left, right, fx, count, fy);
    case 4: return bilinear<Sample, 4>(dst, row0, row1, left, right, fx, count, fy);
    default: return bilinear<Sample>(dst, row0, row1, left, right, fx, count, planes, fy);
    }
}

template ZARVEL_EXPORT void ZarvelStretchKernels::bilinearRow(uint8_t*, const uint8_t*, const uint8_t*,
                                                              const int32_t*, const int32_t*, const double*, int,
                                                              int, double);
template ZARVEL_EXPORT void ZarvelStretchKernels::bilinearRow(uint16_t*, const uint16_t*, const uint16_t*,
                                                              const int32_t*, const int32_t*, const double*, int,
                                                              int, double);
