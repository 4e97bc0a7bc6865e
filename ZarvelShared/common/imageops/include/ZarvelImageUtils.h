#pragma once

#include <cstddef>
#include <cstdint>

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"
#include "ZarvelShapeBlurTable.h"

class ZarvelImageTile;
class ZarvelPSImageCache;
struct ZarvelRowImage;

// Static image functions on tiles, caches and raw buffers.
//
// Shared rules: images are changed in place; 8-bit samples are 0..255 and
// 16-bit samples are the host's 0..32768 unless a function says otherwise;
// rows an image does not have are skipped by the conversions and make the
// blurs fail with 1003. Work is split across threads by rows or columns so
// that the result is the same at every thread count. Codes: 0 success,
// "PARM" an unsupported depth or argument, 1002 no work memory, 1005 a
// missing image (logged where detected).
class ZARVEL_EXPORT ZarvelImageUtils {
public:
    // 16-bit data only: every sample v becomes v x 65535 >> 15
    // (32768 -> 65535), saturating at 65535. Other depths are untouched.
    static void ToFull16Bit(ZarvelImageTile* tile);
    static void ToFull16Bit(ZarvelPSImageCache* cache);
    // The inverse: (v + 1) >> 1 (65535 -> 32768).
    static void ToPS16Bit(ZarvelImageTile* tile);
    static void ToPS16Bit(ZarvelPSImageCache* cache);
    // The same two on the rows of any image (a strip of rows, say).
    static void ToFull16Bit(const ZarvelRowImage& image);
    static void ToPS16Bit(const ZarvelRowImage& image);

    // Separable box blur of an 8- or 16-bit image in place over the window
    // of offsets {top, left, bottom, right} (inclusive; each range must
    // hold 0); edge pixels repeat outside the image, so windows larger than
    // the image are fine. The transparency channel (a tile's last channel
    // when m_bHasTransparency, a cache's extra channels' last) is kept.
    // The radius forms use {-r, -r, r, r}; r is at most 32767.
    [[nodiscard]] static int BoxBlur(int r, ZarvelImageTile* tile);
    [[nodiscard]] static int BoxBlur(Rect window, ZarvelImageTile* tile);
    [[nodiscard]] static int BoxBlur(Rect window, ZarvelPSImageCache* cache);
    [[nodiscard]] static int BoxBlur(int r, ZarvelPSImageCache* cache);
    // One line of the box blur: n samples at src[i x srcStride] averaged
    // over i + lo .. i + hi into dst[i x dstStride]. Sample is uint8_t or
    // uint16_t; src and dst must not overlap.
    template <class Sample>
    static void BoxBlurX(int lo, int hi, int n, int srcStride, int dstStride, const Sample* src, Sample* dst);

    // ---- Further blurs and tone curves, kept for tools and experiments. ----

    // A cache box blur along a direction: dx = |cos(angle) x distance| and
    // dy = |sin(angle) x distance| (degrees, truncated), window columns
    // -dx/2 .. dx - dx/2 and rows -dy/2 .. dy - dy/2.
    [[nodiscard]] static int MotionBlur(int angle, int distance, ZarvelPSImageCache* cache);

    // size = 2r + 1 binomial weights (row 2r of Pascal's triangle) summing
    // to 1, in a new float array the caller deletes with delete[].
    // 0, 1005 for r < 0, 1002 without memory.
    [[nodiscard]] static int CreateSeparableGaussianFilter(int r, float*& kernel, int& size);
    // Convolves every row of an 8- or 16-bit image with the kernel (odd
    // size, edges mirrored), rounding to samples; the transparency channel
    // is kept. 1005 for a null argument or r <= 0, 1001 for another depth.
    [[nodiscard]] static int GaussianBlur(const float* kernel, int size, ZarvelPSImageCache* cache);
    [[nodiscard]] static int GaussianBlur(const float* kernel, int size, ZarvelImageTile* tile);
    [[nodiscard]] static int GaussianBlur(int r, ZarvelPSImageCache* cache);
    [[nodiscard]] static int GaussianBlur(int r, ZarvelImageTile* tile);

    using ShapeBlurTable = ZarvelShapeBlurTable;
    // A regular polygon of ceil(radius) with `sides` sides rotated by
    // `angle` degrees (fewer than 3: a straight-edged triangle turned by 90;
    // 4: angle + 45; odd: angle + 90), edges bowed towards a circle by
    // 100 / curvature (1000 for 0), a one-pixel soft rim and, with falloff,
    // weights falling linearly to the rim. perLevel makes 256 tables for
    // radius x i / 255. Normalised. Null without memory; the caller deletes.
    static ShapeBlurTable* CreateShapeBlurTable(double radius, bool perLevel, int sides, int curvature, int angle,
                                                int falloff);
    // Bytes of work memory the shape blur needs for rows of `width` pixels.
    static size_t GetShapeBlurBufferSize(const ShapeBlurTable* table, int width);
    // Convolves an 8- or 16-bit tile with the table: samples normalised to
    // 0..1, raised to power + 1, weighted, raised to 1 / (power + 1). With
    // 256 tables, the one-channel 8-bit `levels` tile picks each pixel's
    // table (none: the last). 1005 for another depth, 1002 without memory.
    [[nodiscard]] static int ShapeBlur(const ShapeBlurTable* table, float power, ZarvelImageTile* tile,
                                       const ZarvelImageTile* levels = nullptr);

    // Zoom blur between raw buffers of the same layout: each output is the
    // mean of steps + 1 samples along the line to the centre, at the scales
    // 65536 / (1 + i x amount / steps) in 16.16 fixed point. 1005 for
    // another depth or fewer than 1 step, 1002 without memory.
    [[nodiscard]] static int ZoomBlur(unsigned char* dst, const unsigned char* src, int width, int height,
                                      int rowBytes, int planeBytes, int planes, double centreX, double centreY,
                                      double amount, int steps);

    using AllocateFunction = void* (*)(size_t);
    using FreeFunction = void (*)(void*);
    // A blur of an 8- or 16-bit cache about (cx x width, cy x height): the
    // mean of `steps` copies scaled from 1 - amount to 1 + amount. Work
    // memory in bands of 256 rows from allocate / release (the image-memory
    // allocator when null). "PARM" (logged) unless amount > 0 and steps >= 2;
    // 1005 for another depth, 1002 without memory.
    [[nodiscard]] static int RadialBlur(double amount, int steps, double cx, double cy, ZarvelPSImageCache* cache,
                                        AllocateFunction allocate = nullptr, FreeFunction release = nullptr);

    // A circular-arc curve through (0, 0) and (1, 1), bent up for b > 0.
    static float Brightness(float v, float b);
    // Two circular arcs meeting at (0.5, 0.5): more contrast for k > 0.
    static float Contrast(float v, float k);
    // k > 0: Contrast(Brightness(v, b), k); else Brightness(Contrast(v, k), b).
    static float BrightnessContrast(float v, float b, float k);
};
