#pragma once

#include <cstdint>

#include "ZarvelPluginInterface.h"

// What DisplayPixels draws into on Linux: the platform context's graphics
// context is an RGBA raster (8 bits a component, rows top-down). A window
// hands its back-buffer; a headless run hands none and nothing is drawn.
struct HostRaster {
    uint8_t* rgba;
    int32_t width;
    int32_t height;
    int64_t rowBytes;
};

// Draws the pixel map's source rectangle at (dstRow, dstCol) of the
// raster: grey, RGB and CMYK, 8 or 16 bits (16-bit samples in the host's
// range); with a mask over a checkerboard of 8-pixel squares; overlays on
// top. -1 for any other mode, -50 for a missing map or rectangle.
OSErr DrawPixelMap(const PSPixelMap& map, const VRect& srcRect, int32_t dstRow, int32_t dstCol,
                   const HostRaster& raster);
