#pragma once

#include <cstdint>
#include <vector>

// An image as kalvane hands it to the emulated host and takes it back:
// interleaved samples in the file's range (8-bit, or 16-bit 0..65535 in
// native order), an optional selection mask (one byte a pixel, 255 fully
// selected) and an optional ICC profile. Modes are the host's: 1 grey,
// 3 RGB, 4 CMYK (8-bit), 10 grey, 11 RGB, 13 CMYK (16-bit).
struct HostImage {
    int32_t mode = 3;
    int32_t width = 0;
    int32_t height = 0;
    int32_t resolutionUnit = 1;  // 1 per inch, 2 per centimetre, other: none
    double hResolution = 72.0;
    double vResolution = 72.0;
    std::vector<uint8_t> pixels8;
    std::vector<uint16_t> pixels16;
    std::vector<uint8_t> selection;  // empty: no selection
    std::vector<uint8_t> iccProfile;

    // Planes of a mode (0 for one the host does not take) and bytes a
    // sample.
    static int32_t PlanesOfMode(int32_t mode);
    static int32_t SampleBytesOfMode(int32_t mode);
    int32_t Planes() const { return PlanesOfMode(mode); }
    int32_t SampleBytes() const { return SampleBytesOfMode(mode); }
};
