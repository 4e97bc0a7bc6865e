#pragma once

#include <cstdint>

// The pixels of an image file as the readers deliver and the writers take
// them: rows top to bottom, samples interleaved (colour planes, then the
// alpha plane when there is one), 8-bit or 16-bit in native order in the
// file's range 0..65535. Geometry is 32-bit and every size 64-bit, so no
// image of 32,768 pixels or more wraps.
struct ImageLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorPlanes = 3;  // 1 grey, 3 RGB, 4 CMYK
    int32_t alphaPlanes = 0;  // 0 or 1
    int32_t sampleBytes = 1;  // 1 or 2

    int32_t Planes() const { return colorPlanes + alphaPlanes; }
    int64_t RowSamples() const { return int64_t{width} * Planes(); }
    int64_t RowBytes() const { return RowSamples() * sampleBytes; }
    // The host's image mode of the colour planes: 1, 3, 4 (8-bit) or 10,
    // 11, 13 (16-bit); 0 for a layout the host does not take.
    int32_t HostMode() const;
    // A size the host can describe: both sides at least 1 and every size
    // within 64-bit and the platform's sizes.
    bool IsValid() const;
};

enum class ImageFormat { kUnknown, kTiff, kJpeg, kPng, kPsd };

// The format's name as messages give it.
const char* ImageFormatName(ImageFormat format);
