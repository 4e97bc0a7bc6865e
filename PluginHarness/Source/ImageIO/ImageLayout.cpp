/*
 * Maps an image's planes and sample size to a mode number, checks that its dimensions give byte
 * counts that can be calculated and addressed, and names the file formats.
 */
#include "ImageLayout.h"

#include <cstddef>
#include <limits>

int32_t ImageLayout::HostMode() const
{
    // Sample sizes other than one or two bytes give 0, which IsValid() takes as a refusal.
    const bool wide = sampleBytes == 2;
    if (sampleBytes != 1 && !wide)
        return 0;
    switch (colorPlanes) {
    case 1: return wide ? 10 : 1;
    case 3: return wide ? 11 : 3;
    case 4: return wide ? 13 : 4;
    default: return 0;
    }
}

bool ImageLayout::IsValid() const
{
    if (width < 1 || height < 1 || alphaPlanes < 0 || alphaPlanes > 1 || HostMode() == 0)
        return false;
    // Rows and the whole image must be addressable.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 4;
    const int64_t rowBytes = RowBytes();
    // Dividing by height, at least 1 here, tests the product without forming it, so the
    // multiplication below cannot overflow.
    return rowBytes > 0 && rowBytes <= kMax / height &&
           static_cast<uint64_t>(rowBytes * height) <= std::numeric_limits<size_t>::max() / 2;
}

const char* ImageFormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::kTiff: return "TIFF";
    case ImageFormat::kJpeg: return "JPEG";
    case ImageFormat::kPng: return "PNG";
    case ImageFormat::kPsd: return "Photoshop";
    default: return "unknown";
    }
}
