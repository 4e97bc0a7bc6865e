/*
 * Converts 16-bit images between the host and full sample ranges, and box-blurs 8-bit and 16-bit
 * images. The tile and cache overloads check their argument, view the pixels as a ZarvelRowImage
 * and pass it to one shared helper for each job. Conversions quietly ignore a null image or
 * another depth, while blurs return a status. Radius overloads build a symmetric window and go
 * through the window overloads.
 */
#include "ZarvelImageUtils.h"

#include <algorithm>

#include "ZarvelBoxBlur.h"
#include "ZarvelBoxBlurKernels.h"
#include "ZarvelDepthKernels.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"

namespace {

// Rows per strip of the conversions: a row of a large image is already
// tens of kilobytes.
constexpr int kImageUtilsMinRowsPerStrip = 16;

// Applies a kernel to every present row of a 16-bit image.
void forEach16BitRow(const ZarvelRowImage& image, void (*kernel)(uint16_t*, size_t))
{
    // Nothing marks an image as converted, so the caller must track its range: a second toFull16
    // pass turns 16384, already 32767, into 65533.
    if (image.planeBytes != 2)
        return;
    // The floor at 0 stops a negative plane count from becoming a huge size_t.
    const size_t samples = static_cast<size_t>(image.columns) * static_cast<size_t>(std::max(image.planes, 0));
    (void)ZarvelParallel::ForRows(image.height(), kImageUtilsMinRowsPerStrip, [&](int first, int end) {
        // Strips cover separate rows, so they share no samples and need no lock; a row with a null
        // pointer is skipped.
        for (int row = first; row < end; ++row)
            if (unsigned char* p = image.rows[static_cast<size_t>(row)])
                kernel(reinterpret_cast<uint16_t*>(p), samples);
    });
}

// The limit of 32767 keeps both v and -v within int16_t. A radius of 3 gives the edges -3, -3, 3,
// 3, and 40000 is cut to 32767.
Rect radiusWindow(int r)
{
    const auto v = static_cast<int16_t>(std::clamp(r, 0, 32767));
    return Rect{static_cast<int16_t>(-v), static_cast<int16_t>(-v), v, v};
}

// Turns an exception from the blur into a status, so callers of the BoxBlur overloads need only
// check the return value.
int boxBlur(const ZarvelRowImage& image, const Rect& window)
{
    try {
        return ZarvelBoxBlur::run(image, window);
    } catch (...) {
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kZarvelUnexpected;
    }
}

} // namespace

void ZarvelImageUtils::ToFull16Bit(ZarvelImageTile* tile)
{
    // toFull16 is overloaded; the kernel parameter's type selects the version that takes a run of
    // samples.
    if (tile != nullptr)
        forEach16BitRow(tile->rowImage(), &ZarvelDepthKernels::toFull16);
}

void ZarvelImageUtils::ToFull16Bit(ZarvelPSImageCache* cache)
{
    if (cache != nullptr)
        forEach16BitRow(ZarvelRowImage::ofCache(*cache), &ZarvelDepthKernels::toFull16);
}

void ZarvelImageUtils::ToPS16Bit(ZarvelImageTile* tile)
{
    if (tile != nullptr)
        forEach16BitRow(tile->rowImage(), &ZarvelDepthKernels::toHost16);
}

void ZarvelImageUtils::ToPS16Bit(ZarvelPSImageCache* cache)
{
    if (cache != nullptr)
        forEach16BitRow(ZarvelRowImage::ofCache(*cache), &ZarvelDepthKernels::toHost16);
}

void ZarvelImageUtils::ToFull16Bit(const ZarvelRowImage& image)
{
    forEach16BitRow(image, &ZarvelDepthKernels::toFull16);
}

void ZarvelImageUtils::ToPS16Bit(const ZarvelRowImage& image)
{
    forEach16BitRow(image, &ZarvelDepthKernels::toHost16);
}

int ZarvelImageUtils::BoxBlur(int r, ZarvelImageTile* tile)
{
    // Tested before radiusWindow, which would clamp a negative radius to 0 and hide the mistake.
    if (r < 0)
        return ZARVEL_LOGGED(kZarvelErrPARM);
    return BoxBlur(radiusWindow(r), tile);
}

int ZarvelImageUtils::BoxBlur(Rect window, ZarvelImageTile* tile)
{
    if (tile == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (tile->m_planeBytes != 1 && tile->m_planeBytes != 2)
        return ZARVEL_LOGGED(kZarvelErrPARM);
    return boxBlur(tile->rowImage(), window);
}

int ZarvelImageUtils::BoxBlur(Rect window, ZarvelPSImageCache* cache)
{
    if (cache == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (cache->m_bytesPerChannel != 1 && cache->m_bytesPerChannel != 2)
        return ZARVEL_LOGGED(kZarvelErrPARM);
    return boxBlur(ZarvelRowImage::ofCache(*cache), window);
}

int ZarvelImageUtils::BoxBlur(int r, ZarvelPSImageCache* cache)
{
    if (r < 0)
        return ZARVEL_LOGGED(kZarvelErrPARM);
    return BoxBlur(radiusWindow(r), cache);
}

template <class Sample>
void ZarvelImageUtils::BoxBlurX(int lo, int hi, int n, int srcStride, int dstStride, const Sample* src, Sample* dst)
{
    ZarvelBoxBlurKernels::blurLine(lo, hi, n, srcStride, dstStride, src, dst);
}

// The template body lives in this source file, so other files can link only against the sample
// types instantiated here.
template ZARVEL_EXPORT void ZarvelImageUtils::BoxBlurX(int, int, int, int, int, const uint8_t*, uint8_t*);
template ZARVEL_EXPORT void ZarvelImageUtils::BoxBlurX(int, int, int, int, int, const uint16_t*, uint16_t*);
