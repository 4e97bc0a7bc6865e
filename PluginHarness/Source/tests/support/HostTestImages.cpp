/*
 * Builds in-memory images whose samples follow from position and arguments alone, so a test can
 * work out the expected value of any sample. Each function sets mode and size first, then sizes
 * the one sample vector its depth uses and fills it without row padding.
 */
#include "HostTestImages.h"

#include "ZarvelPluginInterface.h"

HostImage Grey8(int32_t width, int32_t height)
{
    HostImage image;
    image.mode = kImageModeGrayScale;
    image.width = width;
    image.height = height;
    image.pixels8.resize(size_t(width) * height);
    for (size_t i = 0; i < image.pixels8.size(); ++i)
        image.pixels8[i] = static_cast<uint8_t>(i);
    return image;
}

HostImage Rgb8(int32_t width, int32_t height, double resolution, uint8_t blue)
{
    HostImage image;
    image.mode = kImageModeRGB;
    image.width = width;
    image.height = height;
    image.hResolution = image.vResolution = resolution;
    image.pixels8.resize(size_t(width) * height * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Samples are interleaved: at width 4, the pixel in column 1 of row 2 starts at (2 * 4
            // + 1) * 3 = 27.
            uint8_t* p = &image.pixels8[(size_t(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = blue;
        }
    return image;
}

HostImage Ramp16(int32_t width, int32_t height)
{
    HostImage image;
    image.mode = kImageModeRGB48;
    image.width = width;
    image.height = height;
    image.pixels16.resize(size_t(width) * height * 3);
    for (size_t i = 0; i < image.pixels16.size(); ++i)
        image.pixels16[i] = static_cast<uint16_t>((i * 2654435761u) >> 16);
    // These writes overlay the scramble, so the image must have at least one pixel.
    image.pixels16[0] = 0;
    image.pixels16[1] = 65535;
    image.pixels16[2] = 32768;
    return image;
}
