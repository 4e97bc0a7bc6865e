/*
 * Paints a plug-in's pixel map into the host's RGBA raster, pixel by pixel. The plug-in calls
 * DisplayPixels, which checks its arguments, finds the raster in the platform context and hands
 * over to DrawPixelMap. There ToRGB reduces each pixel to 8-bit RGB and Blend lays it down, in the
 * order checkerboard, image, overlays, so that each layer covers the ones before it.
 */
#include "PSDisplayPixels.h"

#include <algorithm>
#include <cstring>

#include "PSColorServices.h"
#include "PSEmulator.h"

namespace {

struct ModeLayout {
    int components;  // colour components; a further sample is alpha
    int sampleBytes;
};

// For a mode not listed the layout is left unset, so a caller must stop when this answers false.
bool LayoutOfMode(int32_t mode, ModeLayout& layout)
{
    switch (mode) {
    case 1: layout = {1, 1}; return true;
    case 3: layout = {3, 1}; return true;
    case 4: layout = {4, 1}; return true;
    case 10: layout = {1, 2}; return true;
    case 11: layout = {3, 2}; return true;
    case 13: layout = {4, 2}; return true;
    default: return false;
    }
}

uint8_t Sample(const uint8_t* pixel, int index, int sampleBytes)
{
    if (sampleBytes == 1)
        return pixel[index];
    uint16_t v;
    // memcpy reads the sample without requiring the address to be aligned for 16 bits.
    std::memcpy(&v, pixel + index * 2, 2);
    return PSColorServices::Sample16To8(v);
}

// Ink runs from 0 (full) to 255 (none).
void ToRGB(const uint8_t* pixel, const ModeLayout& layout, uint8_t rgb[3])
{
    if (layout.components == 1) {
        rgb[0] = rgb[1] = rgb[2] = Sample(pixel, 0, layout.sampleBytes);
        return;
    }
    // For RGB, k is 255 and the scaling below changes nothing. For CMYK it darkens each component:
    // 200 with k 128 gives 25600 / 255 = 100.
    const uint8_t k = layout.components == 4 ? Sample(pixel, 3, layout.sampleBytes) : 255;
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(Sample(pixel, i, layout.sampleBytes) * k / 255);
}

// alpha must lie in 0..255, since 255 - alpha is unsigned and would wrap. 0 keeps the old colour,
// 255 replaces it, and 127 rounds the division: 200 over 100 at alpha 128 gives 150. The raster's
// own alpha always ends up opaque.
void Blend(uint8_t* to, const uint8_t rgb[3], uint32_t alpha)
{
    for (int i = 0; i < 3; ++i)
        to[i] = static_cast<uint8_t>((rgb[i] * alpha + to[i] * (255 - alpha) + 127) / 255);
    to[3] = 255;
}

}  // namespace

OSErr DrawPixelMap(const PSPixelMap& map, const VRect& srcRect, int32_t dstRow, int32_t dstCol,
                   const HostRaster& raster)
{
    ModeLayout layout;
    if (!LayoutOfMode(map.imageMode, layout))
        return -1;
    if (!map.baseAddr || !raster.rgba)
        return kParamErr;
    // An empty or reversed rectangle gives a size of zero or less, so the loops do nothing and the
    // call succeeds.
    const int32_t height = srcRect.bottom - srcRect.top;
    const int32_t width = srcRect.right - srcRect.left;
    const PSPixelMask* mask = map.masks;
    for (int32_t y = 0; y < height; ++y) {
        // Clipping is against the raster only, so dstRow and dstCol may be negative; srcRect must
        // lie within the map's memory.
        const int32_t ry = dstRow + y;
        if (ry < 0 || ry >= raster.height)
            continue;
        const auto* row = static_cast<const uint8_t*>(map.baseAddr) + int64_t{srcRect.top + y} * map.rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t rx = dstCol + x;
            if (rx < 0 || rx >= raster.width)
                continue;
            uint8_t* to = raster.rgba + ry * raster.rowBytes + int64_t{rx} * 4;
            const uint8_t* pixel = row + int64_t{srcRect.left + x} * map.colBytes;
            uint8_t rgb[3];
            ToRGB(pixel, layout, rgb);
            uint32_t alpha = 255;
            if (mask && mask->maskData) {
                // The squares are counted from the drawn rectangle's corner: x 0..7 in the first
                // row is 204, x 8..15 is 255.
                const uint8_t check = ((x / 8 + y / 8) % 2 == 0) ? 204 : 255;
                const uint8_t board[3] = {check, check, check};
                Blend(to, board, 255);
                // The mask is addressed by source coordinates, like the pixels, whereas the
                // overlays below are addressed from the drawn rectangle's corner.
                alpha = static_cast<const uint8_t*>(
                    mask->maskData)[int64_t{srcRect.top + y} * mask->rowBytes + int64_t{srcRect.left + x} * mask->colBytes];
            }
            Blend(to, rgb, alpha);
            for (const PSPixelOverlay* o = map.pixelOverlays; o; o = o->next) {
                if (!o->data)
                    continue;
                const uint8_t d = static_cast<const uint8_t*>(o->data)[int64_t{y} * o->rowBytes + int64_t{x} * o->colBytes];
                const uint8_t colour[3] = {o->red, o->green, o->blue};
                // Overlay data counts backwards: 0 paints with the full opacity, 255 paints
                // nothing.
                Blend(to, colour, static_cast<uint32_t>((1.0 - d / 255.0) * o->opacity));
            }
        }
    }
    return 0;
}

OSErr PSEmulator::DisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                                void* platformContext)
{
    if (!source || !srcRect)
        return kParamErr;
    ModeLayout layout;
    // The mode is tested before the raster, so an unsupported mode is reported in a headless run
    // too.
    if (!LayoutOfMode(source->imageMode, layout))
        return -1;
    const auto* context = static_cast<const PSPlatformContext*>(platformContext);
    if (!context || !context->graphicsContext)
        return 0;  // headless: nothing to draw into
    return DrawPixelMap(*source, *srcRect, dstRow, dstCol, *static_cast<const HostRaster*>(context->graphicsContext));
}
