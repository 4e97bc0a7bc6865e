#pragma once

#include <cstdint>

#include "ZarvelExport.h"

// The per-row maths of blending two image caches; no threads, no checks
// beyond what the row layout needs. Callers validate geometry first.
//
// Pixel rows: a weighted wa / 65536 (16.16 fixed point, wa in 0..65536)
// against b; each source's alpha is its first extra channel, or full
// (255 / 32768) without extra channels. A colour sample becomes
// (b * pb + a * pa) / s with pa = wa * alpha(a), pb = (65536 - wa) * alpha(b),
// s = pa + pb (pa = pb = 1 when s is 0); the output's extra channel, when
// it has one, gets s >> 16. The fast rows give exactly the reference's bits.
class ZARVEL_EXPORT ZarvelCacheBlend {
public:
    struct PixelRowLayout {
        int width = 0;
        int colourChannels = 0;
        int aExtraChannels = 0;
        int bExtraChannels = 0;
        int outExtraChannels = 0;  // 0 or 1
    };

    // 16.16 weight of a for a percent in 0..100.
    static uint32_t WeightOfA(int percent);

    static void PixelRow8(uint8_t* out, const uint8_t* a, const uint8_t* b, const PixelRowLayout& layout,
                          uint32_t weightA);
    static void PixelRow16(uint16_t* out, const uint16_t* a, const uint16_t* b, const PixelRowLayout& layout,
                           uint32_t weightA);
    // The plain per-pixel form of both, for tests and benchmarks.
    static void PixelRowReference(void* out, const void* a, const void* b, const PixelRowLayout& layout,
                                  int bytesPerChannel, uint32_t weightA);

    // Selection masks and 8-bit layer masks: out = (b (257 - w) + a w) >> 8
    // with w = percent * 257 / 100; a missing row reads as 255. Nothing
    // without an output row.
    static void Blend8Bit(uint8_t* out, const uint8_t* a, const uint8_t* b, int percent, int count);
    // 16-bit layer masks: out = (b (256 - p) + a p) >> 8 with
    // p = percent * 256 / 100; a missing row reads as 32768.
    static void Blend16Bit(uint16_t* out, const uint16_t* a, const uint16_t* b, int percent, int count);

    static int ClampPercent(int percent);
};
