#pragma once
// Images for the compression benchmarks and the run tool: PNG files read
// and written with libpng, interleaved RGB samples of 8 or 16 bits.

#include <cstdint>
#include <string>
#include <vector>

namespace dravik_bench {

struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bits = 8;          // 8 or 16
    std::vector<uint8_t> bytes; // rows of width x 3 samples, 16-bit samples in host order
    uint64_t RowBytes() const { return uint64_t{width} * 3 * (bits / 8); }
};

// false with a message on standard error when the file cannot be read.
[[nodiscard]] bool ReadPng(const std::string& path, RgbImage& image);
[[nodiscard]] bool WritePng(const std::string& path, const RgbImage& image);
[[nodiscard]] bool WriteGreyPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& grey);

// Bilinear resize to width x height, at 8 or 16 bits.
RgbImage Resize(const RgbImage& source, uint32_t width, uint32_t height, uint32_t bits);

// One of the shared sample photographs, scaled to a size.
RgbImage SampleImage(uint32_t width, uint32_t height, uint32_t bits);

} // namespace dravik_bench
