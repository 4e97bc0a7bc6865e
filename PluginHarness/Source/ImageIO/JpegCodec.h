#pragma once

#include <span>

#include "ImageProperties.h"
#include "ImageRows.h"

// JPEG files through libjpeg-turbo: grey and colour, decoded to 8-bit grey
// or RGB; a file libjpeg warns about (data cut short or corrupt) is
// refused. Every APPn and COM marker is kept and written back in its order,
// the EXIF marker holding the properties' block (or added when the source
// had none); the ICC profile (however many APP2 chunks carried it) is
// written back byte for byte; the save uses a quality estimated from the source's
// quantisation tables and its chroma sampling.
namespace JpegCodec {

bool IsJpeg(std::span<const uint8_t> file);
// Whether the file is the first byte or two of a JPEG and nothing more.
bool IsJpegCutShort(std::span<const uint8_t> file);
// The refusal of a JPEG whose data stops before its image does.
ImageStatus EndsEarly();
ImageStatus Read(std::span<const uint8_t> file, ImageRowTarget& target, ImageProperties& properties);
ImageStatus Write(int fd, ImageRowSource& source, const ImageProperties& properties);

// The IJG quality (1..100) whose scaled standard luminance table is
// closest to this one (64 entries in natural order).
int32_t EstimateQuality(std::span<const uint16_t> table);

}  // namespace JpegCodec
