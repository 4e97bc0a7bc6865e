#pragma once

#include "ZarvelEGLHost.h"
#include "ZarvelImageTile.h"

// The preview benchmarks' image: 24 megapixels of RGB, 8 or 16 bits a
// channel, with a pattern that compresses nothing away; and the depth of
// the window-less target that shows it (16-bit images into 16-bit targets).
namespace benchpreview {

constexpr int kImageWidth = 6000;
constexpr int kImageHeight = 4000;
constexpr int kPaneWidth = 1920;
constexpr int kPaneHeight = 1080;

// 0, or the allocation's status.
inline int FillImage(ZarvelImageTile& tile, int planeBytes)
{
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, kImageWidth, kImageHeight);
    if (const int status = tile.alloc(planeBytes, 3); status != 0)
        return status;
    for (int y = 0; y < kImageHeight; ++y) {
        unsigned char* row = tile.bits(y);
        for (int i = 0; i < kImageWidth * 3 * planeBytes; ++i)
            row[i] = static_cast<unsigned char>((i * 7 + y) & 127);
    }
    return 0;
}

inline ZarvelEGLHost::ColourDepth TargetDepth(int planeBytes)
{
    return planeBytes == 2 ? ZarvelEGLHost::ColourDepth::k16Bit : ZarvelEGLHost::ColourDepth::k8Bit;
}

} // namespace benchpreview
