#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The PackBits run-length code of Photoshop documents. A header byte n of
// 0..127 copies the next n + 1 bytes; -127..-1 repeats the next byte 1 - n
// times; -128 is skipped.
namespace PackBits {

// Decodes source into exactly destination.size() bytes. False when the
// source ends early, a run would overflow the destination, or bytes are
// left over: every count is checked before it is used.
[[nodiscard]] bool Decode(std::span<const uint8_t> source, std::span<uint8_t> destination);

// Appends the code of source to out; runs of 3 or more equal bytes are
// repeated, everything else copied, in pieces of at most 128 bytes.
void Encode(std::span<const uint8_t> source, std::vector<uint8_t>& out);

// The most bytes Encode can write for length input bytes.
constexpr size_t MaxEncodedSize(size_t length)
{
    return length + (length + 127) / 128;
}

}  // namespace PackBits
