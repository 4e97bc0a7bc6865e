#pragma once

#include <cstdint>

// Rows of 16-bit samples between a file's range (0..65535) and the host's
// (0..32768), keeping what the host's range drops: a file sample s is held
// as h = (s + 1) >> 1, so s is 2h - 1 or 2h, and one bit a sample (set
// for the even one, packed eight to a byte, first sample in bit 0) tells
// them apart. A sample that comes back unchanged is written back as it was
// read; a changed one is scaled back as the host scales it.
namespace SixteenBitRows {

// Bytes of even-bits for a row of n samples.
constexpr int64_t BitBytes(int64_t samples)
{
    return (samples + 7) / 8;
}

// host may be file, converting the row in place.
void ToHostRange(const uint16_t* file, uint16_t* host, uint8_t* evenBits, int64_t samples);

// read and evenBits may be null (a document whose size changed): every
// sample is then scaled back.
void ToFileRange(const uint16_t* host, const uint16_t* read, const uint8_t* evenBits, uint16_t* file,
                 int64_t samples);

// One sample at a time, the reference the row loops are tested against.
uint16_t FileSampleBack(uint16_t host, uint16_t read, bool even);

}  // namespace SixteenBitRows
