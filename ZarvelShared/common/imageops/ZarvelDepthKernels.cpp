/*
 * Applies plain arithmetic to runs of 16-bit samples in place, each sample independent of its
 * neighbours, with the two range conversions relying on the header's single-sample overloads.
 */
#include "ZarvelDepthKernels.h"

void ZarvelDepthKernels::toFull16(uint16_t* __restrict samples, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = toFull16(samples[i]);
}

void ZarvelDepthKernels::toHost16(uint16_t* __restrict samples, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = toHost16(static_cast<uint32_t>(samples[i]));
}

void ZarvelDepthKernels::halve(uint16_t* __restrict samples, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<uint16_t>(samples[i] >> 1);
}

void ZarvelDepthKernels::doubleSaturated(uint16_t* __restrict samples, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Widened to 32 bits so the doubling can't wrap before the clamp: 40000 gives 80000,
        // stored as 65535.
        const uint32_t twice = static_cast<uint32_t>(samples[i]) * 2u;
        samples[i] = static_cast<uint16_t>(twice > 65535u ? 65535u : twice);
    }
}

void ZarvelDepthKernels::swapBytesAndShift(uint16_t* __restrict samples, size_t count, int shift)
{
    // The mask keeps negative and large shifts defined; 16 to 31 clear the sample. With shift 4,
    // 0x1234 swaps to 0x3412 and is stored as 0x0341.
    const unsigned s = static_cast<unsigned>(shift) & 31u;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = samples[i];
        const uint32_t swapped = ((v & 0xFFu) << 8) | (v >> 8);
        samples[i] = static_cast<uint16_t>(swapped >> s);
    }
}
