#pragma once

#include "ZarvelScene.h"

class ZarvelImageTile;
class ZarvelKernel;

// Convolves the first three samples of each pixel of one tile with a square
// kernel into another tile, for 8- and 16-bit samples. Rows and columns
// outside the source are mirrored (-r above the top, 2H - 1 - r below the
// bottom) and then held to the source, so tiles smaller than the kernel are
// read only inside. The caller sets the members; nothing is owned.
class ZarvelConvolution {
public:
    // A size x size kernel of zeros owned by the caller, or null (logged).
    static ZarvelKernel* newKernel(int size);

    // 0, or 1005 when the source is the destination, a member is missing or
    // the destination is too small.
    [[nodiscard]] int convolve();
    // Source rectangle of the source tile onto the destination rectangle of
    // the destination tile, reading across the source tile's whole extent.
    [[nodiscard]] int convolveScene(const ZarvelScene& sourceRect, const ZarvelScene& destRect);

    ZarvelKernel* m_kernel = nullptr;
    ZarvelImageTile* m_source = nullptr;
    ZarvelImageTile* m_destination = nullptr;
    int m_maxValue = 0;  // largest sample written; 0: 255 or 65535 by the source depth
};
