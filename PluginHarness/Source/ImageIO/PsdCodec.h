#pragma once

#include <span>

#include "ImageProperties.h"
#include "ImageRows.h"

// Photoshop documents (and the large-document kind): the flattened image
// data, raw or PackBits, grey, RGB or CMYK at 8 or 16 bits with at most one
// extra channel; the colour-mode and image-resources sections are kept as
// they are. Layers are not read; a save writes the flattened image only.
namespace PsdCodec {

bool IsPsd(std::span<const uint8_t> file);
ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties);
// Writes the document to fd: the kept sections (resolution info and ICC
// profile resources updated from the properties), no layers, and the
// image data PackBits-coded unless the source was raw.
ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties);

}  // namespace PsdCodec
