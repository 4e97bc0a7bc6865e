#include "DrvColourBlock.h"

#include "DrvParallel.h"

#include <algorithm>
#include <cfloat>
#include <climits>

namespace dravik {

namespace {

constexpr size_t kMinRows = 8;

struct Layout {
    uint32_t bytes_per_sample; // 1 or 2
    uint32_t samples;          // per pixel
    uint32_t first;            // first colour sample
    bool ycc;
};

Layout LayoutOf(PixelFormat format)
{
    switch (format) {
    case kFormatRGB8: return {1, 3, 0, false};
    case kFormatRGBx8: return {1, 4, 0, false};
    case kFormatxRGB8: return {1, 4, 1, false};
    case kFormatRGB16: return {2, 3, 0, false};
    case kFormatRGBx16: return {2, 4, 0, false};
    case kFormatxRGB16: return {2, 4, 1, false};
    case kFormatxYCC8: return {1, 4, 1, true};
    default: return {1, 3, 0, false};
    }
}

const uint8_t* RowOf(const drv_analysis_parameters_t& block, uint64_t r)
{
    return static_cast<const uint8_t*>(block.pixels) + r * block.row_bytes;
}

// Linear R, G, B of pixel i of a row.
struct PixelReader {
    Layout layout;
    const float* table;
    uint32_t transfer;

    template <typename Fn>
    void Read(const uint8_t* row, uint32_t i, Fn&& fn) const
    {
        if (layout.bytes_per_sample == 2) {
            const auto* p = reinterpret_cast<const uint16_t*>(row) + static_cast<size_t>(i) * layout.samples + layout.first;
            fn(p[0], p[1], p[2]);
            return;
        }
        const uint8_t* p = row + static_cast<size_t>(i) * layout.samples + layout.first;
        if (layout.ycc) {
            const Rgb8 rgb = YccToRgb(p[0], p[1], p[2]);
            fn(rgb.r, rgb.g, rgb.b);
            return;
        }
        fn(p[0], p[1], p[2]);
    }

    float Linear(int32_t sample) const
    {
        return layout.bytes_per_sample == 2 ? LinearLookup16(table, static_cast<uint32_t>(sample)) : table[sample];
    }
};

} // namespace

void Colour2LogBlock(const drv_analysis_parameters_t& block, Plane& lum, const Frame& input, const State& state)
{
    const PixelReader reader{LayoutOf(input.format), input.linear_table.entries, input.properties.transfer};
    const auto width = static_cast<uint32_t>(block.width);
    ParallelFor(state.workers, block.rows, kMinRows, [&](size_t begin, size_t end, uint32_t) {
        for (size_t r = begin; r < end; ++r) {
            const uint8_t* pixels = RowOf(block, r);
            float* out = lum.Row(static_cast<uint32_t>(block.y + r)) + block.x;
            for (uint32_t i = 0; i < width; ++i)
                reader.Read(pixels, i, [&](int32_t red, int32_t green, int32_t blue) {
                    out[i] = reader.Linear(std::max(red, std::max(green, blue)));
                });
        }
    });
}

void ColourBlockRender(const drv_analysis_parameters_t& in, const drv_analysis_parameters_t& out, const Plane& gain,
                       const Frame& input, const Frame& output, float strength, const State& state)
{
    const PixelReader reader{LayoutOf(input.format), input.linear_table.entries, input.properties.transfer};
    const Layout target = LayoutOf(output.format);
    const OutputLut& table = output.output_table;
    const auto width = static_cast<uint32_t>(out.width);
    const WorkerPool pool = WorkersOf(state);
    ParallelFor(pool.workers, in.rows, kMinRows, [&](size_t begin, size_t end, uint32_t worker) {
        Arena arena = pool.ArenaOf(worker);
        float* linear = arena.Take(3 * static_cast<uint64_t>(width));
        for (size_t r = begin; r < end; ++r) {
            const float* g = gain.Row(static_cast<uint32_t>(out.y + r)) + out.x;
            const uint8_t* source = RowOf(in, r);
            for (uint32_t i = 0; i < width; ++i) {
                const float f = (g[i] - 1.0f) * strength + 1.0f;
                reader.Read(source, i, [&](int32_t red, int32_t green, int32_t blue) {
                    linear[3 * i] = reader.Linear(red) * f;
                    linear[3 * i + 1] = reader.Linear(green) * f;
                    linear[3 * i + 2] = reader.Linear(blue) * f;
                });
            }
            auto* target_row = const_cast<uint8_t*>(RowOf(out, r));
            for (uint32_t i = 0; i < width; ++i) {
                const int32_t red = EncodeLinear(table, linear[3 * i]);
                const int32_t green = EncodeLinear(table, linear[3 * i + 1]);
                const int32_t blue = EncodeLinear(table, linear[3 * i + 2]);
                if (target.bytes_per_sample == 2) {
                    auto* p = reinterpret_cast<uint16_t*>(target_row) + static_cast<size_t>(i) * target.samples + target.first;
                    p[0] = static_cast<uint16_t>(red);
                    p[1] = static_cast<uint16_t>(green);
                    p[2] = static_cast<uint16_t>(blue);
                } else if (target.ycc) {
                    RgbToYcc(red, green, blue, target_row + static_cast<size_t>(i) * target.samples + target.first);
                } else {
                    uint8_t* p = target_row + static_cast<size_t>(i) * target.samples + target.first;
                    p[0] = static_cast<uint8_t>(red);
                    p[1] = static_cast<uint8_t>(green);
                    p[2] = static_cast<uint8_t>(blue);
                }
            }
        }
    });
}

int32_t ComputeSNR(const Plane& lum, const State& state)
{
    float band_smallest[kMaxWorkers];
    std::fill(band_smallest, band_smallest + kMaxWorkers, FLT_MAX);
    ParallelFor(state.workers, lum.height, 64, [&](size_t begin, size_t end, uint32_t worker) {
        float smallest = FLT_MAX;
        for (size_t y = begin; y < end; ++y) {
            const float* row = lum.Row(static_cast<uint32_t>(y));
            for (uint32_t x = 0; x < lum.width; ++x)
                if (row[x] > 0.0f && row[x] < smallest)
                    smallest = row[x];
        }
        band_smallest[worker] = smallest;
    });
    const float smallest = *std::min_element(band_smallest, band_smallest + kMaxWorkers);
    if (smallest == FLT_MAX)
        return 0;
    const float figure = 1.0f / smallest;
    return figure >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(figure);
}

} // namespace dravik
