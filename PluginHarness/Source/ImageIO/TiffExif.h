#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The EXIF block (a TIFF structure: byte-order mark, 42, the first
// directory at 8, its out-of-line values after it) changed in place. Every
// count and offset read from it is checked.
namespace TiffExif {

bool IsLittleEndian(std::span<const uint8_t> block);

// Brings an EXIF block up to date with the image it travels with: the
// pixel dimensions (EXIF 0xA002, 0xA003) and, in the first directory, the
// resolution (282, 283) and its unit (296; 2 per inch, 3 per centimetre).
// Entries are changed in place, only where they exist with a type that
// holds the new value; everything else stays byte for byte.
void Update(std::vector<uint8_t>& block, int32_t width, int32_t height, int32_t resolutionUnit, double hResolution,
            double vResolution);

}  // namespace TiffExif
