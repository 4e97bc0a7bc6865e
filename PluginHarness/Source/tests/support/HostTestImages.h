#pragma once

#include <cstdint>

#include "HostImage.h"

// Deterministic documents for the host tests.

// 8-bit grey: sample i of the image is i cut to a byte.
HostImage Grey8(int32_t width, int32_t height);

// 8-bit RGB: red is the column, green the row, blue a constant.
HostImage Rgb8(int32_t width, int32_t height, double resolution = 72, uint8_t blue = 7);

// 16-bit RGB in the file's range, scrambled, with 0, 65535 and 32768 as
// the first three samples.
HostImage Ramp16(int32_t width, int32_t height);
