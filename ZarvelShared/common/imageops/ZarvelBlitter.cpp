/*
 * Copies or stretches a rectangle of pixels between tiles, caches and raw buffers. The public
 * templates pick an operation from the mode and the two sizes, and blitPair turns both images into
 * row views, so that blitRows can do the work without knowing the image types. blitRows makes its
 * checks before it writes, decides whether threads may be used, and then copies rows or walks both
 * axes once and hands each row to the stretch kernels. Nothing is kept between calls, and the
 * pixels stay owned by the images passed in.
 */
#include "ZarvelBlitter.h"

#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"
#include "ZarvelStretchKernels.h"

namespace {

// Rows per strip: enough work per hand-over even for narrow destinations.
constexpr int kBlitMinRowsPerStrip = 8;

// How each image type is seen. Rows outside a raw buffer's rectangle are
// not known, so a raw image spans exactly what the rectangle needs.
ZarvelRowImage viewOf(const ZarvelImageTile* tile, const VRect&) { return tile->rowImage(); }
// The rectangle is not needed here: a cache knows its own size, so blitRows can check the
// rectangle against it.
ZarvelRowImage viewOf(const ZarvelPSImageCache* cache, const VRect&) { return ZarvelRowImage::ofCache(*cache); }
ZarvelRowImage viewOf(const _ImageTile* raw, const VRect& rect)
{
    // The view is cut from the rectangle: right 110 and bottom 70 give 70 rows of 110 columns
    // counted from baseAddr. The bounds test in blitRows therefore holds on those two sides by
    // construction, and the caller must pass a buffer that really reaches that far. A negative
    // edge becomes 0, which gives an empty view.
    return ZarvelRowImage::ofBuffer(raw->baseAddr, raw->rowBytes, rect.bottom > 0 ? rect.bottom : 0,
                                    rect.right > 0 ? rect.right : 0, raw->planeBytes, raw->planes);
}

// A raw destination takes the source's format.
void takeFormat(ZarvelRowImage& dst, const _ImageTile*, const ZarvelRowImage& src)
{
    // Runs before blitRows compares pixel sizes, so a raw destination agrees with its source
    // whatever its own planes and planeBytes say. The unnamed pointer parameter serves only to
    // select this overload.
    dst.planes = src.planes;
    dst.planeBytes = src.planeBytes;
}
// Tiles and caches keep their own format, which leaves a mismatch with the source for blitRows to
// refuse.
template <class Dst>
void takeFormat(ZarvelRowImage&, const Dst*, const ZarvelRowImage&)
{
}

template <class Dst, class Src>
int blitPair(ZarvelBlitter::Kind kind, Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect)
{
    // Must come before the views are built, since viewOf dereferences both pointers.
    if (dst == nullptr || src == nullptr)
        return kZarvelErrPARM;
    const ZarvelRowImage source = viewOf(src, srcRect);
    ZarvelRowImage destination = viewOf(dst, dstRect);
    takeFormat(destination, dst, source);
    return ZarvelBlitter::blitRows(kind, destination, source, dstRect, srcRect);
}

// Empty rectangles pass, but reversed ones do not, so the widths and heights taken later are never
// negative and the casts to size_t hold.
bool inside(const VRect& r, const ZarvelRowImage& image)
{
    return r.left >= 0 && r.top >= 0 && r.right >= r.left && r.bottom >= r.top && r.right <= image.columns &&
           r.bottom <= image.height();
}

// Indexes rows without a bounds test, so inside must have accepted the rectangle first. Only the
// rectangle's own rows are looked at: an image with missing rows elsewhere can still be blitted.
bool rowsPresent(const ZarvelRowImage& image, const VRect& r)
{
    for (int row = r.top; row < r.bottom; ++row)
        if (image.rows[static_cast<size_t>(row)] == nullptr)
            return false;
    return true;
}

// The bytes the rectangle's rows span, first to last.
std::pair<const unsigned char*, const unsigned char*> span(const ZarvelRowImage& image, const VRect& r)
{
    // Needs at least one row and no null rows in the rectangle; blitRows has checked both by the
    // time this runs. Rows may lie in any order in memory, hence the search for the lowest and
    // highest address instead of taking the first and last row.
    const size_t pixelBytes = static_cast<size_t>(image.pixelBytes());
    const unsigned char* low = nullptr;
    const unsigned char* high = nullptr;
    for (int row = r.top; row < r.bottom; ++row) {
        const unsigned char* first = image.rows[static_cast<size_t>(row)] + r.left * pixelBytes;
        const unsigned char* end = image.rows[static_cast<size_t>(row)] + r.right * pixelBytes;
        low = low == nullptr || first < low ? first : low;
        high = high == nullptr || end > high ? end : high;
    }
    return {low, high};
}

// Whether the destination may write what the source reads (a tile and the
// cache it shows, or one buffer): then rows go top to bottom on one thread.
bool mayOverlap(const ZarvelRowImage& dst, const VRect& dstRect, const ZarvelRowImage& src, const VRect& srcRect)
{
    // The test is on whole spans, so it errs towards true: the left and right halves of one buffer
    // share no byte, yet their spans interleave and count as overlapping. That costs the use of
    // threads but never changes the result.
    const auto [dstLow, dstHigh] = span(dst, dstRect);
    const auto [srcLow, srcHigh] = span(src, srcRect);
    // Each high end is one past the last byte, so spans that merely touch, such as 0..100 and
    // 100..200, are separate. std::less orders pointers into unrelated buffers, which the plain <
    // operator does not promise.
    return std::less<>()(dstLow, srcHigh) && std::less<>()(srcLow, dstHigh);
}

// Runs rows 0..count-1, on one thread when the images may overlap.
template <class RowRange>
void forRows(int count, bool serial, RowRange rowRange)
{
    if (serial)
        rowRange(0, count);
    else
        (void)ZarvelParallel::ForRows(count, kBlitMinRowsPerStrip, rowRange);
}

// Source positions for each destination row and column, counted from the corner of the source
// rectangle and not from the image. Strips on several threads read one Walk, and none of them
// changes it.
struct Walk {
    std::vector<int32_t> rows, columns, rightColumns;
    std::vector<double> rowFractions, columnFractions;
};

// The accumulator walk of both axes, done once: rows never step onto the
// last source row (it is reached only as a neighbour), columns stay inside.
Walk walk(const VRect& dstRect, const VRect& srcRect, double start(double step))
{
    const int dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
    const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    // Source pixels per destination pixel: 100 columns stretched to 400 give 0.25, and 400 shrunk
    // to 100 give 4. Both destination sizes must be above 0, which blitRows makes sure of before
    // it calls.
    const double xStep = static_cast<double>(sw) / dw, yStep = static_cast<double>(sh) / dh;
    Walk w;
    w.rows.resize(static_cast<size_t>(dh));
    w.rowFractions.resize(static_cast<size_t>(dh));
    w.columns.resize(static_cast<size_t>(dw));
    w.columnFractions.resize(static_cast<size_t>(dw));
    w.rightColumns.resize(static_cast<size_t>(dw));
    ZarvelStretchKernels::stepAxis(yStep, start(yStep), dh, sh - 1, true, w.rows.data(), w.rowFractions.data());
    ZarvelStretchKernels::stepAxis(xStep, start(xStep), dw, sw - 1, false, w.columns.data(), w.columnFractions.data());
    // The right neighbour of the last column is that column itself, so the kernel never reads
    // beyond the rectangle. With three source columns, 0, 1 and 2 have the neighbours 1, 2 and 2.
    for (int i = 0; i < dw; ++i)
        w.rightColumns[static_cast<size_t>(i)] = w.columns[static_cast<size_t>(i)] < sw - 1
                                                     ? w.columns[static_cast<size_t>(i)] + 1
                                                     : w.columns[static_cast<size_t>(i)];
    return w;
}

double nearestStart(double) { return 0.0; }
// Lines up pixel centres instead of left edges. Halving has step 2 and starts at 0.5, midway
// between source pixels 0 and 1; doubling has step 0.5 and starts at -0.25, a little left of the
// first centre.
double bilinearStart(double step) { return 0.5 * (step - 1.0); }

template <class Sample>
void bilinearRows(const ZarvelRowImage& dst, const ZarvelRowImage& src, const VRect& dstRect, const VRect& srcRect,
                  const Walk& w, int first, int end)
{
    const int dw = dstRect.right - dstRect.left;
    // The last row of the rectangle, not of the image: pixels below the rectangle must not blend
    // into the result.
    const int lastRow = srcRect.bottom - 1;
    const size_t pixelBytes = static_cast<size_t>(src.pixelBytes());
    for (int i = first; i < end; ++i) {
        const int r = srcRect.top + w.rows[static_cast<size_t>(i)];
        const auto* row0 = reinterpret_cast<const Sample*>(src.rows[static_cast<size_t>(r)] + srcRect.left * pixelBytes);
        // With a source rectangle of rows 10..19, row 18 blends with 19, while row 19 would blend
        // with itself. A source one row high takes this second path for every destination row.
        const auto* row1 = reinterpret_cast<const Sample*>(src.rows[static_cast<size_t>(r < lastRow ? r + 1 : r)] +
                                                           srcRect.left * pixelBytes);
        auto* out = reinterpret_cast<Sample*>(dst.rows[static_cast<size_t>(dstRect.top + i)] + dstRect.left * pixelBytes);
        ZarvelStretchKernels::bilinearRow(out, row0, row1, w.columns.data(), w.rightColumns.data(),
                                          w.columnFractions.data(), dw, src.planes, w.rowFractions[static_cast<size_t>(i)]);
    }
}

} // namespace

// The order of the checks matters: bounds come before rowsPresent, which indexes rows, and both
// come before mayOverlap, which does arithmetic on the row pointers. A refused call has written
// nothing.
int ZarvelBlitter::blitRows(Kind kind, const ZarvelRowImage& dst, const ZarvelRowImage& src, const VRect& dstRect,
                            const VRect& srcRect)
{
    const int dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
    const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    if (kind == Kind::Fixed && (dw != sw || dh != sh))
        return kZarvelErrPARM;
    if (!inside(dstRect, dst) || !inside(srcRect, src) || dst.pixelBytes() != src.pixelBytes() ||
        src.pixelBytes() <= 0)
        return kZarvelErrPARM;
    // An empty destination is a success with nothing to do, but only after the bounds and format
    // checks, so a bad rectangle is refused even when it is empty.
    if (dw == 0 || dh == 0)
        return 0;
    // Here the destination has pixels, so an empty source would leave nothing to sample from.
    if (sw == 0 || sh == 0 || !rowsPresent(src, srcRect) || !rowsPresent(dst, dstRect))
        return kZarvelErrPARM;

    const bool oneImage = mayOverlap(dst, dstRect, src, srcRect);
    const size_t pixelBytes = static_cast<size_t>(src.pixelBytes());
    // Both helpers count rows from the top of their rectangle: with top 5, index 2 is image row 7.
    const auto dstRow = [&](int i) { return dst.rows[static_cast<size_t>(dstRect.top + i)] + dstRect.left * pixelBytes; };
    const auto srcRow = [&](int r) { return src.rows[static_cast<size_t>(srcRect.top + r)] + srcRect.left * pixelBytes; };

    if (kind == Kind::Fixed) {
        forRows(dh, oneImage, [&](int first, int end) {
            // memmove, because a copy that shifts pixels sideways within one buffer has source and
            // destination overlapping in the same row.
            for (int i = first; i < end; ++i)
                std::memmove(dstRow(i), srcRow(i), static_cast<size_t>(dw) * pixelBytes);
        });
        return 0;
    }
    if (kind == Kind::Nearest) {
        const Walk w = walk(dstRect, srcRect, nearestStart);
        forRows(dh, oneImage, [&](int first, int end) {
            for (int i = first; i < end; ++i)
                ZarvelStretchKernels::nearestRow(dstRow(i), srcRow(w.rows[static_cast<size_t>(i)]), w.columns.data(),
                                                 dw, static_cast<int>(pixelBytes));
        });
        return 0;
    }
    // Other depths leave the destination untouched.
    if (src.planeBytes != 1 && src.planeBytes != 2)
        return 0;
    // Done before the rows are split, so the positions of a row do not depend on which strip it
    // falls in.
    const Walk w = walk(dstRect, srcRect, bilinearStart);
    forRows(dh, oneImage, [&](int first, int end) {
        if (src.planeBytes == 1)
            bilinearRows<uint8_t>(dst, src, dstRect, srcRect, w, first, end);
        else
            bilinearRows<uint16_t>(dst, src, dstRect, srcRect, w, first, end);
    });
    return 0;
}

template <class Dst, class Src>
int ZarvelBlitter::blit(BlitMode mode, Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect)
{
    // Compares sizes only, so rectangles at different places still count as equal. 64 x 64 onto 64
    // x 64 is a plain copy, while 64 x 64 onto 128 x 64 follows the mode.
    const bool sameSize = dstRect.right - dstRect.left == srcRect.right - srcRect.left &&
                          dstRect.bottom - dstRect.top == srcRect.bottom - srcRect.top;
    if (sameSize)
        return fixedBlit(dst, src, dstRect, srcRect);
    // An unknown mode is refused only here, when the sizes differ.
    switch (mode) {
    case kBlitNearest: return stretchBlit(dst, src, dstRect, srcRect);
    case kBlitBilinear: return stretchBilinearBlit(dst, src, dstRect, srcRect);
    default: return kZarvelErrPARM;
    }
}

int ZarvelBlitter::blit(BlitMode mode, unsigned char* dst, unsigned char* src, const VRect& dstRect,
                        const VRect& srcRect, int dstRowBytes, int srcRowBytes, int planeBytes, int planes)
{
    // One planeBytes and one planes describe both buffers, so no format conversion can be asked
    // for. The two descriptors live only for the duration of the call.
    _ImageTile to{dst, dstRowBytes, planeBytes, planes};
    _ImageTile from{src, srcRowBytes, planeBytes, planes};
    return blit(mode, &to, &from, dstRect, srcRect);
}

template <class Dst, class Src>
int ZarvelBlitter::fixedBlit(Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect)
{
    return blitPair(Kind::Fixed, dst, src, dstRect, srcRect);
}

template <class Dst, class Src>
int ZarvelBlitter::stretchBlit(Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect)
{
    return blitPair(Kind::Nearest, dst, src, dstRect, srcRect);
}

template <class Dst, class Src>
int ZarvelBlitter::stretchBilinearBlit(Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect)
{
    return blitPair(Kind::Bilinear, dst, src, dstRect, srcRect);
}

// Overlapping ranges are allowed, which memcpy would not permit.
void ZarvelBlitter::MemCopy(void* dst, const void* src, size_t n) { std::memmove(dst, src, n); }

// The four pairs of the family.
template int ZarvelBlitter::blit(BlitMode, ZarvelPSImageCache*, ZarvelImageTile*, const VRect&, const VRect&);
// The template bodies are in this source file, so a pair without its four lines here compiles
// against the header but fails to link. A new image type also needs its own viewOf.
template int ZarvelBlitter::fixedBlit(ZarvelPSImageCache*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBlit(ZarvelPSImageCache*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBilinearBlit(ZarvelPSImageCache*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::blit(BlitMode, ZarvelImageTile*, ZarvelPSImageCache*, const VRect&, const VRect&);
template int ZarvelBlitter::fixedBlit(ZarvelImageTile*, ZarvelPSImageCache*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBlit(ZarvelImageTile*, ZarvelPSImageCache*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBilinearBlit(ZarvelImageTile*, ZarvelPSImageCache*, const VRect&, const VRect&);
template int ZarvelBlitter::blit(BlitMode, ZarvelImageTile*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::fixedBlit(ZarvelImageTile*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBlit(ZarvelImageTile*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBilinearBlit(ZarvelImageTile*, ZarvelImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::blit(BlitMode, _ImageTile*, _ImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::fixedBlit(_ImageTile*, _ImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBlit(_ImageTile*, _ImageTile*, const VRect&, const VRect&);
template int ZarvelBlitter::stretchBilinearBlit(_ImageTile*, _ImageTile*, const VRect&, const VRect&);
