/*
 * Turns client pixels into linear brightness for the analysis, and later multiplies the same kind
 * of pixels by the gain map and encodes them again. Row functions are templates over the pixel
 * format; ForFormat picks one instantiation per block, so the inner loops carry no format test.
 * Rows are shared out by ParallelFor, and each row depends only on its own input, which makes the
 * result independent of how the rows are divided. ComputeSNR reads a finished brightness plane and
 * reduces it to one integer.
 */
#include "DrvColourBlock.h"

#include "DrvParallel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <type_traits>

namespace dravik {

namespace {

constexpr size_t kColourBlockMinRows = 8;

// Where a format keeps its samples.
template <PixelFormat F>
struct Layout {
    static constexpr bool kWide = F == kFormatRGB16 || F == kFormatRGBx16 || F == kFormatxRGB16;
    static constexpr bool kYcc = F == kFormatxYCC8;
    static constexpr uint32_t kSamples = F == kFormatRGB8 || F == kFormatRGB16 ? 3 : 4;
    // Skips the leading unused sample. Pixel 2 of an xRGB8 row starts its red at sample 2 x 4 + 1
    // = 9.
    static constexpr uint32_t kFirst = F == kFormatxRGB8 || F == kFormatxRGB16 || F == kFormatxYCC8 ? 1 : 0;
    using Sample = std::conditional_t<kWide, uint16_t, uint8_t>;
};

// R, G, B of pixel i of a row, as integer levels.
template <PixelFormat F>
inline Rgb8 ReadPixel(const uint8_t* row, uint32_t i)
{
    using L = Layout<F>;
    // The cast comes before the offset, so the steps count samples and not bytes; a 16-bit row
    // must be aligned for uint16_t.
    const auto* p = reinterpret_cast<const typename L::Sample*>(row) + static_cast<size_t>(i) * L::kSamples + L::kFirst;
    if constexpr (L::kYcc)
        return YccToRgb(p[0], p[1], p[2]);
    else
        return {p[0], p[1], p[2]};
}

template <PixelFormat F>
inline float Linear(const float* table, int32_t level)
{
    if constexpr (Layout<F>::kWide)
        return LinearLookup16(table, static_cast<uint32_t>(level));
    else
        return table[level];
}

template <PixelFormat F>
void AnalyseRow(const uint8_t* row, const float* table, float* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        const Rgb8 p = ReadPixel<F>(row, i);
        // Picks the largest level before the lookup, which costs one lookup instead of three. This
        // equals the largest linear channel as long as the table rises with the level.
        out[i] = Linear<F>(table, std::max(p.r, std::max(p.g, p.b)));
    }
}

// Linear R, G, B of a row, each pixel scaled by (gain - 1) x strength + 1.
template <PixelFormat F>
void ScaledLinearRow(const uint8_t* row, const float* table, const float* gain, float strength, float* linear, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        // Strength blends between no change and the full gain: gain 3 at strength 0.5 gives a
        // factor of 2, and strength 0 gives 1 whatever the gain.
        const float f = (gain[i] - 1.0f) * strength + 1.0f;
        const Rgb8 p = ReadPixel<F>(row, i);
        linear[3 * i] = Linear<F>(table, p.r) * f;
        linear[3 * i + 1] = Linear<F>(table, p.g) * f;
        linear[3 * i + 2] = Linear<F>(table, p.b) * f;
    }
}

// Encodes linear R, G, B into a row; the unused sample stays as it is.
template <PixelFormat F>
void WriteRow(const float* linear, const OutputLut& table, uint8_t* row, uint32_t n)
{
    using L = Layout<F>;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t red = EncodeLinear(table, linear[3 * i]);
        const int32_t green = EncodeLinear(table, linear[3 * i + 1]);
        const int32_t blue = EncodeLinear(table, linear[3 * i + 2]);
        // Only three samples from kFirst on are written. A fourth sample keeps what the output
        // memory held, which is the input's value only when both blocks address the same pixels.
        auto* p = reinterpret_cast<typename L::Sample*>(row) + static_cast<size_t>(i) * L::kSamples + L::kFirst;
        if constexpr (L::kYcc) {
            RgbToYcc(red, green, blue, p);
        } else {
            p[0] = static_cast<typename L::Sample>(red);
            p[1] = static_cast<typename L::Sample>(green);
            p[2] = static_cast<typename L::Sample>(blue);
        }
    }
}

// The instantiation of a row function for a format code.
template <template <PixelFormat> class Kernel>
auto ForFormat(PixelFormat format)
{
    switch (format) {
    case kFormatRGBx8: return Kernel<kFormatRGBx8>::kFunction;
    case kFormatxRGB8: return Kernel<kFormatxRGB8>::kFunction;
    case kFormatRGB16: return Kernel<kFormatRGB16>::kFunction;
    case kFormatRGBx16: return Kernel<kFormatRGBx16>::kFunction;
    case kFormatxRGB16: return Kernel<kFormatxRGB16>::kFunction;
    case kFormatxYCC8: return Kernel<kFormatxYCC8>::kFunction;
    // RGB8 has no case of its own, and a code not listed above is treated as RGB8 too.
    default: return Kernel<kFormatRGB8>::kFunction;
    }
}

template <PixelFormat F>
struct AnalyseKernel {
    static constexpr auto kFunction = &AnalyseRow<F>;
};
template <PixelFormat F>
struct ReadKernel {
    static constexpr auto kFunction = &ScaledLinearRow<F>;
};
template <PixelFormat F>
struct WriteKernel {
    static constexpr auto kFunction = &WriteRow<F>;
};

// r counts from the block's first row, not the image's, because pixels already points at that row.
const uint8_t* RowOf(const drv_analysis_parameters_t& block, uint64_t r)
{
    return static_cast<const uint8_t*>(block.pixels) + r * block.row_bytes;
}

} // namespace

void Colour2LogBlock(const drv_analysis_parameters_t& block, Plane& lum, const Frame& input, const State& state)
{
    const auto analyse = ForFormat<AnalyseKernel>(input.format);
    const auto width = static_cast<uint32_t>(block.width);
    // The plane is addressed in image coordinates, block.y + r and block.x, while the client's
    // memory is addressed from the block's start.
    ParallelFor(CrewOf(state), block.rows, kColourBlockMinRows, [&](size_t begin, size_t end, uint32_t) {
        for (size_t r = begin; r < end; ++r)
            analyse(RowOf(block, r), input.linear_table.entries, lum.Row(static_cast<uint32_t>(block.y + r)) + block.x, width);
    });
}

// The row count comes from in, but the width and the position in the gain map come from out, so
// both blocks must describe the same area.
void ColourBlockRender(const drv_analysis_parameters_t& in, const drv_analysis_parameters_t& out, const Plane& gain,
                       const Frame& input, const Frame& output, float strength, const State& state)
{
    const auto read = ForFormat<ReadKernel>(input.format);
    const auto write = ForFormat<WriteKernel>(output.format);
    const auto width = static_cast<uint32_t>(out.width);
    const WorkerPool pool = WorkersOf(state);
    ParallelFor(pool.crew, in.rows, kColourBlockMinRows, [&](size_t begin, size_t end, uint32_t worker) {
        Arena arena = pool.ArenaOf(worker);
        // One row of linear triples per worker, 18000 floats for a width of 6000. A whole row is
        // read into it before any of that row is written, which lets the output lie over the
        // input.
        float* linear = arena.Take(3 * static_cast<uint64_t>(width));
        for (size_t r = begin; r < end; ++r) {
            const float* g = gain.Row(static_cast<uint32_t>(out.y + r)) + out.x;
            read(RowOf(in, r), input.linear_table.entries, g, strength, linear, width);
            write(linear, output.output_table, const_cast<uint8_t*>(RowOf(out, r)), width);
        }
    });
}

int32_t ComputeSNR(const Plane& lum, const State& state)
{
    float band_smallest[kMaxWorkers];
    // Slots of workers that get no band keep FLT_MAX and so drop out of the final minimum.
    std::fill(band_smallest, band_smallest + kMaxWorkers, FLT_MAX);
    ParallelFor(CrewOf(state), lum.height, 64, [&](size_t begin, size_t end, uint32_t worker) {
        float smallest = FLT_MAX;
        for (size_t y = begin; y < end; ++y) {
            const float* row = lum.Row(static_cast<uint32_t>(y));
            for (uint32_t x = 0; x < lum.width; ++x)
                if (row[x] > 0.0f && row[x] < smallest)
                    smallest = row[x];
        }
        // A worker may take several bands.
        band_smallest[worker] = std::min(band_smallest[worker], smallest);
    });
    const float smallest = *std::min_element(band_smallest, band_smallest + kMaxWorkers);
    // Still FLT_MAX means that no sample above 0 was found, and the division is skipped.
    if (smallest == FLT_MAX)
        return 0;
    const float figure = 1.0f / smallest;
    // Converting a float of 2^31 or more to int32_t is undefined, so such figures, infinity
    // included, are capped first. A smallest sample of 1/1024 gives 1024.
    return figure >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(figure);
}

} // namespace dravik
