#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The EXIF directory of a TIFF file, carried as the standalone EXIF block
// the other formats hold (a TIFF structure: byte-order mark, 42, the
// directory at 8, its out-of-line values after it), in the file's byte
// order. Every count and offset read from the file is checked; entries of
// unknown types are left out, and the interoperability directory inside
// it is carried along.
namespace TiffExif {

// The block for the directory at offset; empty when the directory is
// damaged.
std::vector<uint8_t> Extract(std::span<const uint8_t> file, uint64_t offset);

bool IsLittleEndian(std::span<const uint8_t> block);

// Appends the block's directory to the end of the classic TIFF file open
// as fd and points the first directory's EXIF entry (which must be there,
// with any value) at it. 0, or an errno (EINVAL for a file or block it
// cannot join).
[[nodiscard]] int Attach(int fd, std::span<const uint8_t> block);

// Brings an EXIF block up to date with the image it travels with: the
// pixel dimensions (EXIF 0xA002, 0xA003) and, in the first directory, the
// resolution (282, 283) and its unit (296; 2 per inch, 3 per centimetre).
// Entries are changed in place, only where they exist with a type that
// holds the new value; everything else stays byte for byte.
void Update(std::vector<uint8_t>& block, int32_t width, int32_t height, int32_t resolutionUnit, double hResolution,
            double vResolution);

}  // namespace TiffExif
