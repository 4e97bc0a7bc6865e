#pragma once

#include <span>

#include "ImageProperties.h"
#include "ImageRows.h"

// TIFF files through libtiff: grey, RGB and CMYK at 8 or 16 bits a
// channel, with or without one alpha sample, in strips or tiles,
// interleaved or planar, with any compression libtiff decodes. A save
// writes the first image with the source's compression when it is LZW,
// Deflate, PackBits or none (else LZW), the ICC profile, the resolution,
// and the kept descriptive tags; the camera data goes into the finished
// file afterwards (ExifMetadata::IntoTiff).
namespace TiffCodec {

bool IsTiff(std::span<const uint8_t> file);
ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties);
ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties);
// Whether an image of this layout is written as the big-file kind (which
// carries no EXIF data).
bool WritesBigFile(const ImageLayout& layout);

}  // namespace TiffCodec
