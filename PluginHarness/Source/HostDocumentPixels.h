#pragma once

#include <string>

#include "HostImage.h"
#include "ImageIO/ImageProperties.h"
#include "ImageIO/ImageStatus.h"

// What the emulated host does to a whole document's pixels for the
// events it carries out itself: read and write its file, resample it,
// bring it to 8 bits, convert it to a profile and lay a pasted image on
// it. Work on rows is threaded where each output row is computed alone,
// so results are the same bits at any thread count.
namespace HostDocumentPixels {

// Reads a file's colour planes (an alpha plane is dropped) into image.
ImageStatus Read(const std::string& path, HostImage& image, ImageProperties& properties);
// Writes image as a file of properties.format (temporary file, renamed).
ImageStatus Write(const std::string& path, const HostImage& image, const ImageProperties& properties);

// Separable Lanczos (a = 3) resampling, stretched by the scale when
// shrinking so that every source pixel counts; samples rounded and
// clamped to their range.
bool Resample(HostImage& image, int32_t width, int32_t height);
// The weight of a source pixel at distance x (in output pixels' terms).
double LanczosWeight(double x);
// 16-bit samples to 8 bits (rounded); an 8-bit image is left as it is.
void ToEightBits(HostImage& image);
// Converts RGB or grey pixels from the image's profile (sRGB when it has
// none) to the profile's bytes, relative colorimetric with black-point
// compensation; the image then carries that profile. False, unchanged,
// when either profile cannot be used.
bool ConvertToProfile(HostImage& image, const std::vector<uint8_t>& profile);
// The bytes of the profile of that name: a path to a profile file, "sRGB"
// (or its full description), or the description of a profile in the
// user's or the system's profile folders. Empty when none.
std::vector<uint8_t> FindProfile(const std::string& name);
// Lays layer over image with its top-left corner at (left, top), clipped;
// the layer's samples are brought to the image's depth.
void Composite(HostImage& image, const HostImage& layer, int32_t left, int32_t top);

}  // namespace HostDocumentPixels
