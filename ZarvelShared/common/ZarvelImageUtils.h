#pragma once

#include <cstdint>

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"

class ZarvelImageTile;
class ZarvelPSImageCache;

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
};
