#include "SixteenBitRows.h"

#include "PSImageRec.h"

namespace SixteenBitRows {

namespace {

// FileSampleBack without branches, in 16-bit arithmetic so that the
// vectoriser keeps eight samples to a register: h x 65535 >> 15 is 2h - 1
// for 1 <= h <= 32768 and saturates above; wrapping sums are those of the
// reference's cast back to 16 bits.
[[gnu::always_inline]] inline uint16_t BackToFile(uint16_t h, uint16_t read, uint16_t even)
{
    const auto twiceLessOne = static_cast<uint16_t>(2 * h - 1);
    const uint16_t kept = h == 0 ? uint16_t{0} : static_cast<uint16_t>(twiceLessOne + even);
    const uint16_t back = h == 0 ? uint16_t{0} : h > 32768 ? uint16_t{65535} : twiceLessOne;
    return h == read ? kept : back;
}

}  // namespace

void ToHostRange(const uint16_t* file, uint16_t* host, uint8_t* evenBits, int64_t samples)
{
    // The even-bits first: host may be file.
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
    for (int64_t i = 0; i < samples; ++i)
        host[i] = static_cast<uint16_t>((uint32_t{file[i]} + 1) >> 1);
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
    // Eight samples to a byte of even-bits, branch-free, so that the loop
    // vectorises; the last samples of the row one at a time.
    const int64_t whole = samples / 8;
    for (int64_t j = 0; j < whole; ++j) {
        const uint32_t bits = evenBits[j];
        const int64_t first = j * 8;
        for (int k = 0; k < 8; ++k)
            file[first + k] = BackToFile(host[first + k], read[first + k], static_cast<uint16_t>(bits >> k & 1u));
    }
    for (int64_t i = whole * 8; i < samples; ++i)
        file[i] = BackToFile(host[i], read[i], static_cast<uint16_t>(evenBits[whole] >> (i & 7) & 1u));
}

}  // namespace SixteenBitRows
