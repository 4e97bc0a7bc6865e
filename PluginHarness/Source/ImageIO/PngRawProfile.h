#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The text form in which PNG writers without an eXIf chunk keep the camera
// data: a text chunk "Raw profile type exif" (or "... APP1") holding a
// line with the profile's name, a line with its length and the bytes in
// hexadecimal, split into lines.
namespace PngRawProfile {

// Whether a text chunk with this keyword may hold the camera data.
bool IsExifKeyword(std::string_view keyword);

// The EXIF block (the TIFF structure, without JPEG's "Exif\0\0") the text
// holds; empty when the text is not such a profile, its length does not
// match its digits, or it holds no EXIF block.
std::vector<uint8_t> ExifBlock(std::string_view text);

} // namespace PngRawProfile
