#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageProperties.h"

// Generated images, profiles and metadata for the image-file tests.

// A valid ICC profile (sRGB, or a grey one, from LittleCMS) with
// extraBytes more in a private tag, so that it can be made larger than one
// JPEG marker.
std::vector<uint8_t> TestICCProfile(size_t extraBytes = 0, bool grey = false);

// A small EXIF block (little-endian TIFF structure with one IFD holding
// the maker tag and a text).
std::vector<uint8_t> TestExif();

// An EXIF block with a resolution and pixel dimensions (100 x 50) to
// update: IFD0 at 8 with XResolution and YResolution (rationals at 62 and
// 70: 300/1, 3000/10), ResolutionUnit (inch) and the EXIF pointer (to
// 78); the EXIF directory with PixelXDimension (LONG, value at 88) and
// PixelYDimension (SHORT, value at 100). Little-endian.
std::vector<uint8_t> TestExifWithSize();

// An EXIF block whose first directory reads (Make "Zarvel") and whose
// EXIF pointer lies outside the block and GPS pointer loops back to the
// first directory. Little-endian.
std::vector<uint8_t> TestBrokenExif();

// A deterministic image: every sample differs from its neighbours, and
// 0, the maximum and the middle value all occur.
ImageBuffer TestImage(int32_t width, int32_t height, int32_t colorPlanes, int32_t alphaPlanes, int32_t sampleBytes);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The standard output of a shell command (the test's own fixed text).
std::string CommandOutput(const std::string& command);
