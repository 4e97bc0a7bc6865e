#pragma once

#include <cstddef>
#include <cstdint>

#include "ZarvelExport.h"

// In-place conversions of runs of 16-bit samples, free of images and
// threads. The host keeps 16-bit samples in 0..32768; "full" is 0..65535.
class ZARVEL_EXPORT ZarvelDepthKernels {
public:
    // v x 65535 >> 15 (32768 -> 65535, 16384 -> 32767); values above the
    // host range saturate at 65535.
    static void toFull16(uint16_t* __restrict samples, size_t count);
    // (v + 1) >> 1 (65535 -> 32768, 1 -> 1): the inverse of toFull16.
    static void toHost16(uint16_t* __restrict samples, size_t count);
    // v >> 1.
    static void halve(uint16_t* __restrict samples, size_t count);
    // min(2v, 65535).
    static void doubleSaturated(uint16_t* __restrict samples, size_t count);
    // Swaps the two bytes of every sample, then shifts right (shift mod 32).
    static void swapBytesAndShift(uint16_t* __restrict samples, size_t count, int shift);

    // For 1 <= v <= 32768, v x 65535 >> 15 is exactly 2v - 1; working on
    // that form keeps the loop in 16-bit lanes.
    static uint16_t toFull16(uint16_t v)
    {
        const uint16_t hostRange = v > 32768 ? uint16_t{32768} : v;
        return static_cast<uint16_t>(2 * hostRange - (hostRange != 0 ? 1 : 0));
    }
    static uint16_t toHost16(uint32_t v) { return static_cast<uint16_t>((v + 1u) >> 1); }
};
