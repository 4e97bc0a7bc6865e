#pragma once

#include <span>

#include "ImageProperties.h"
#include "ImageRows.h"

// PNG files through libpng: grey and RGB at 8 or 16 bits, with or without
// alpha (palette and low-depth images are expanded to 8 bits). The ICC
// profile, EXIF block and physical resolution are kept byte for byte, the
// texts, colour chunks and unknown chunks as they were. The EXIF block is
// read from an eXIf chunk before or after the pixels, or from a text in the
// older hexadecimal form, and written as an eXIf chunk.
namespace PngCodec {

bool IsPng(std::span<const uint8_t> file);
ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties);
ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties);

}  // namespace PngCodec
