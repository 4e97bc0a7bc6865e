#include "SixteenBitRows.h"

#include "PSImageRec.h"

namespace SixteenBitRows {

void ToHostRange(const uint16_t* file, uint16_t* host, uint8_t* evenBits, int64_t samples)
{
    for (int64_t i = 0; i < samples; ++i)
        host[i] = static_cast<uint16_t>((uint32_t{file[i]} + 1) >> 1);
    const int64_t whole = samples / 8;
    for (int64_t j = 0; j < whole; ++j) {
        const uint16_t* s = file + j * 8;
        uint32_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= (~uint32_t{s[k]} & 1u) << k;
        evenBits[j] = static_cast<uint8_t>(bits);
    }
    if (whole * 8 < samples) {
        uint32_t bits = 0;
        for (int64_t i = whole * 8; i < samples; ++i)
            bits |= (~uint32_t{file[i]} & 1u) << (i - whole * 8);
        evenBits[whole] = static_cast<uint8_t>(bits);
    }
}

uint16_t FileSampleBack(uint16_t host, uint16_t read, bool even)
{
    if (host != read)
        return FileSampleFromHost(host);
    return static_cast<uint16_t>(host == 0 ? 0 : 2 * host - 1 + (even ? 1 : 0));
}

void ToFileRange(const uint16_t* host, const uint16_t* read, const uint8_t* evenBits, uint16_t* file,
                 int64_t samples)
{
    if (!read || !evenBits) {
        for (int64_t i = 0; i < samples; ++i)
            file[i] = FileSampleFromHost(host[i]);
        return;
    }
    // Branch-free in the loop, so that it vectorises.
    for (int64_t i = 0; i < samples; ++i) {
        const uint32_t h = host[i];
        const uint32_t even = evenBits[i >> 3] >> (i & 7) & 1u;
        const uint32_t kept = h ? 2 * h - 1 + even : 0;
        const uint32_t scaled = (h * 65535u) >> 15;
        const uint32_t back = scaled > 65535u ? 65535u : scaled;
        file[i] = static_cast<uint16_t>(h == read[i] ? kept : back);
    }
}

}  // namespace SixteenBitRows
