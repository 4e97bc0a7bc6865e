/*
 * Filters one image tile into another with a square kernel, over the whole tile or a rectangle of
 * it. Both entry points reduce their request to a Region and pass it to Run, which checks it,
 * picks the sample type and ceiling, and starts the row-parallel loop. Source and destination must
 * be different tiles, because neighbouring source pixels are still read while results are written.
 */
#include "ZarvelConvolution.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"
#include "ZarvelParallel.h"

namespace {

// Mirrors an index into 0..n-1 (-i above, 2n - 1 - i below), then holds it
// there for sources narrower than the kernel's reach.
inline int Reflect(int i, int n)
{
    // The two edges differ: -1 gives 1, so row 0 is not repeated, while n gives n - 1, so the last
    // row is.
    if (i < 0)
        i = -i;
    else if (i >= n)
        i = 2 * n - 1 - i;
    // With n = 2, index -3 mirrors to 3 and is held at 1.
    return std::clamp(i, 0, n - 1);
}

struct Region {
    int sourceTop, sourceLeft;  // first source pixel of the output
    int destTop, destLeft;      // where the output goes in the destination
    int rows, columns;
};

template <typename Sample>
void ConvolveRegion(const ZarvelImageTile& source, ZarvelImageTile& destination, const ZarvelKernel& kernel,
                    float top, const Region& region)
{
    const int n = kernel.m_size;
    // An even size reaches further back than forward: size 4 covers offsets -2 to 1.
    const int half = n / 2;
    const int height = source.rows();
    const int width = source.columns();
    // Steps count samples, not bytes, since the row pointers are typed as Sample. Planes past the
    // third are stepped over and keep their old values in the destination.
    const int sourceStep = source.m_planes;
    const int destStep = destination.m_planes;
    const float* weights = kernel.data();
    // Each strip writes only its own destination rows and shares just read-only data, so no
    // locking is needed.
    const bool ok = ZarvelParallel::ForRows(region.rows, 16, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            auto* out = reinterpret_cast<Sample*>(destination.bits(region.destTop + y)) +
                        static_cast<ptrdiff_t>(region.destLeft) * destStep;
            for (int x = 0; x < region.columns; ++x, out += destStep) {
                float sum[3] = {0.f, 0.f, 0.f};
                for (int ky = 0; ky < n; ++ky) {
                    const auto* row = reinterpret_cast<const Sample*>(
                        source.bits(Reflect(region.sourceTop + y - half + ky, height)));
                    for (int kx = 0; kx < n; ++kx) {
                        const Sample* pixel =
                            row + static_cast<ptrdiff_t>(Reflect(region.sourceLeft + x - half + kx, width)) * sourceStep;
                        // Weights are stored row by row and applied unflipped, without dividing by
                        // their sum; a kernel that should keep brightness must already add up to
                        // 1.
                        const float w = weights[ky * n + kx];
                        sum[0] += static_cast<float>(pixel[0]) * w;
                        sum[1] += static_cast<float>(pixel[1]) * w;
                        sum[2] += static_cast<float>(pixel[2]) * w;
                    }
                }
                // Clamping comes before the rounding half, so negative sums become 0 and a top of
                // 255 gives 255.5, which truncates to 255.
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<Sample>(std::clamp(sum[c], 0.f, top) + 0.5f);
            }
        }
    });
    (void)ok;  // no cancel flag: every strip runs
}

bool Usable(const ZarvelImageTile* tile)
{
    // The size tests precede bits(0), so row 0 is asked for only when it exists.
    return tile != nullptr && tile->m_planes >= 3 && (tile->m_planeBytes == 1 || tile->m_planeBytes == 2) &&
           tile->rows() >= 1 && tile->columns() >= 1 && tile->bits(0) != nullptr;
}

int Run(const ZarvelKernel* kernel, const ZarvelImageTile* source, ZarvelImageTile* destination, int maxValue,
        const Region& region)
{
    // Only the destination range is checked, because Reflect keeps source reads inside the tile.
    // An empty region passes and writes nothing.
    const bool valid = source != destination && kernel != nullptr && kernel->m_size >= 1 && Usable(source) &&
                       Usable(destination) && source->m_planeBytes == destination->m_planeBytes &&
                       region.rows >= 0 && region.columns >= 0 && region.destTop >= 0 && region.destLeft >= 0 &&
                       region.destTop + region.rows <= destination->rows() &&
                       region.destLeft + region.columns <= destination->columns();
    if (!valid) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const bool wide = source->m_planeBytes == 2;
    const float top = static_cast<float>(maxValue > 0 ? maxValue : (wide ? 65535 : 255));
    if (wide)
        ConvolveRegion<uint16_t>(*source, *destination, *kernel, top, region);
    else
        ConvolveRegion<uint8_t>(*source, *destination, *kernel, top, region);
    return 0;
}

} // namespace

ZarvelKernel* ZarvelConvolution::newKernel(int size)
{
    auto* kernel = new (std::nothrow) ZarvelKernel;
    if (kernel == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    kernel->m_size = size;
    // A kernel whose storage fails is deleted here, so the caller gets either a complete kernel or
    // null.
    const int status = kernel->alloc();
    if (status != 0) {
        ZARVEL_LOG_EVENT(status);
        delete kernel;
        return nullptr;
    }
    return kernel;
}

int ZarvelConvolution::convolve()
{
    // A null source yields an empty region only to avoid dereferencing it; Run then refuses the
    // call.
    const int rows = m_source != nullptr ? m_source->rows() : 0;
    const int columns = m_source != nullptr ? m_source->columns() : 0;
    return Run(m_kernel, m_source, m_destination, m_maxValue, Region{0, 0, 0, 0, rows, columns});
}

int ZarvelConvolution::convolveScene(const ZarvelScene& sourceRect, const ZarvelScene& destRect)
{
    const bool fits = m_source != nullptr && m_destination != nullptr && m_source->m_rScene.contains(sourceRect) &&
                      m_destination->m_rScene.contains(destRect) && sourceRect.rows() == destRect.rows() &&
                      sourceRect.columns() == destRect.columns();
    if (!fits) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Offsets within the tiles, whose row 0 is their scene's first pixel row.
    const Region region{sourceRect.pixelTop() - m_source->m_rScene.pixelTop(),
                        sourceRect.pixelLeft() - m_source->m_rScene.pixelLeft(),
                        destRect.pixelTop() - m_destination->m_rScene.pixelTop(),
                        destRect.pixelLeft() - m_destination->m_rScene.pixelLeft(), sourceRect.rows(),
                        sourceRect.columns()};
    // If the source scene starts at row 100 and the rectangle at 140, sourceTop is 40, and a size
    // 5 kernel reads rows 38 to 42 for the first output row.
    return Run(m_kernel, m_source, m_destination, m_maxValue, region);
}
