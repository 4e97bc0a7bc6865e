#pragma once

#include <cstddef>
#include <cstdint>

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"

class ZarvelImageTile;
class ZarvelPSImageCache;
struct ZarvelRowImage;

// A raw buffer: row r starts at baseAddr + r x rowBytes. As a destination
// only baseAddr and rowBytes are used.
struct _ImageTile {
    unsigned char* baseAddr;
    int32_t rowBytes;
    int32_t planeBytes; // bytes per channel
    int32_t planes;     // channels per pixel
};

enum BlitMode : int { kBlitNearest = 0, kBlitBilinear = 1 };

// Copies a rectangle of pixels of one image into a rectangle of another,
// at the same size or stretched. Every function takes the destination
// first, then the source, and the destination rectangle before the
// source's; rectangles are in each image's own rows and columns. The pixel
// format is the source's and the destination must have the same layout.
//
// Instantiated for the pairs (cache, tile), (tile, cache), (tile, tile)
// and (_ImageTile, _ImageTile). Results: 0, or "PARM" for a refused mode,
// unequal sizes in fixedBlit, a rectangle outside its image, a missing
// row, or a destination of another pixel size. Nothing is logged here;
// callers log the code.
//
// Rows are split across threads; each destination row depends only on the
// source, so the result is the same at every thread count. A blit whose
// destination may overlap its source runs on one thread, top to bottom.
class ZARVEL_EXPORT ZarvelBlitter {
public:
    // Equal sizes copy (whatever the mode); else mode 0 stretches to the
    // nearest pixel and mode 1 bilinearly.
    template <class Dst, class Src>
    [[nodiscard]] static int blit(BlitMode mode, Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect);
    // Two raw buffers of the same pixel format.
    [[nodiscard]] static int blit(BlitMode mode, unsigned char* dst, unsigned char* src, const VRect& dstRect,
                                  const VRect& srcRect, int dstRowBytes, int srcRowBytes, int planeBytes, int planes);

    template <class Dst, class Src>
    [[nodiscard]] static int fixedBlit(Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect);
    template <class Dst, class Src>
    [[nodiscard]] static int stretchBlit(Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect);
    template <class Dst, class Src>
    [[nodiscard]] static int stretchBilinearBlit(Dst* dst, Src* src, const VRect& dstRect, const VRect& srcRect);

    static void MemCopy(void* dst, const void* src, size_t n);

    // The same operations on images seen as rows.
    enum class Kind { Fixed, Nearest, Bilinear };
    [[nodiscard]] static int blitRows(Kind kind, const ZarvelRowImage& dst, const ZarvelRowImage& src,
                                      const VRect& dstRect, const VRect& srcRect);
};
