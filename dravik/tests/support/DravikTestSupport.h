#pragma once
// Shared fixtures of the library's tests: counting memory callbacks with
// fault injection, synthetic images and a driver for the calling order.

#include "dravik.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace dravik_test {

// Memory callbacks that count live blocks and can fail the n-th allocation.
struct TestMemory {
    static void Reset(int64_t fail_at = -1);
    static void* Allocate(uint64_t bytes);
    static void Release(void* memory);
    static int64_t Allocations();
    static int64_t Live();
};

drv_setup_parameters_t Setup(uint64_t width, uint64_t height);

struct Format {
    uint32_t layout, unused_sample, depth, transfer;
    uint32_t Samples() const { return layout == 0 ? 3 : 4; }
    uint32_t BytesPerSample() const { return depth == 2 ? 2 : 1; }
    uint32_t PixelBytes() const { return Samples() * BytesPerSample(); }
    drv_frame_properties_t Properties() const { return {layout, 1, unused_sample, 0, 2, depth, transfer}; }
};

inline void PrintTo(const Format& f, std::ostream* os)
{
    *os << "layout " << f.layout << " unused " << f.unused_sample << " depth " << f.depth;
}

constexpr Format kRGB8{0, 0, 0, 2};
constexpr Format kRGBx8{2, 2, 0, 2};
constexpr Format kxRGB8{2, 1, 0, 2};
constexpr Format kRGB16{0, 0, 2, 2};
constexpr Format kRGBx16{2, 2, 2, 2};
constexpr Format kxRGB16{2, 1, 2, 2};
constexpr Format kxYCC8{3, 1, 0, 2};

struct Image {
    uint32_t width = 0, height = 0;
    Format format = kRGB8;
    std::vector<uint8_t> bytes;
    uint64_t RowBytes() const { return static_cast<uint64_t>(width) * format.PixelBytes(); }
    uint8_t* Row(uint32_t y) { return bytes.data() + y * RowBytes(); }
    // Sample c (0 .. samples - 1) of pixel (x, y).
    uint32_t Sample(uint32_t x, uint32_t y, uint32_t c) const;
    void SetSample(uint32_t x, uint32_t y, uint32_t c, uint32_t v);
};

// A scene with a bright window, a dark room and seeded noise; the unused
// sample of four-sample formats holds its own pattern.
Image MakeScene(uint32_t width, uint32_t height, Format format, uint32_t seed);
Image MakeFlat(uint32_t width, uint32_t height, Format format, uint32_t level);

drv_analysis_parameters_t Block(Image& image, uint32_t y, uint32_t rows);

// Row partitions of an image: strips of `rows`, or seeded random strips in a random order.
std::vector<std::pair<uint32_t, uint32_t>> Strips(uint32_t height, uint32_t rows);
std::vector<std::pair<uint32_t, uint32_t>> RandomStrips(uint32_t height, uint32_t seed);

// One instance driven through the calling order.
class Session {
public:
    explicit Session(uint64_t max_width, uint64_t max_height);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    drv_handle_t handle = nullptr;
    int32_t init_result = 0;
    drv_DRC_parameters_t parameters{};

    int32_t Analyse(Image& image, const std::vector<std::pair<uint32_t, uint32_t>>& strips);
    int32_t AnalyseAndProcess(Image& image, uint32_t strip_rows = 256);
    int32_t Render(Image& in, Image& out, int32_t strength, const std::vector<std::pair<uint32_t, uint32_t>>& strips,
                   const drv_tone_curve_t* curve = nullptr);
    // The gain map, read through the render of a mid-grey linear probe is
    // not needed: tests that need the plane use the static library.
};

} // namespace dravik_test
