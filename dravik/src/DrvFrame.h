#pragma once
// Frame properties, the pixel formats they select, and the conversion
// tables between client samples and linear light.

#include "dravik.h"

#include <cstdint>

namespace dravik {

enum PixelFormat : int32_t {
    kFormatNone = 0,
    kFormatRGB8 = 1,
    kFormatRGBx8 = 2,
    kFormatxRGB8 = 3,
    kFormatRGB16 = 4,
    kFormatRGBx16 = 5,
    kFormatxRGB16 = 6,
    kFormatxYCC8 = 10,
};

constexpr uint32_t kTransferSRGB = 2;
constexpr uint32_t kDepth8 = 0;
constexpr uint32_t kDepth16 = 2;

// The format code of a property combination, or kFormatNone.
[[nodiscard]] PixelFormat FormatOfProperties(const drv_frame_properties_t& properties);
[[nodiscard]] bool SameFrameChromaticProperties(const drv_frame_properties_t& a, const drv_frame_properties_t& b);

// 16-bit samples are decoded through nodes every 16 levels: coarser nodes
// let the interpolation miss the sRGB curve by up to 3 levels in the shadows.
constexpr uint32_t kLinear16Shift = 4;
constexpr uint32_t kLinear16Nodes = (65536 >> kLinear16Shift) + 1;

// One input conversion table (the log table uses the first 273 entries).
struct InputLut {
    uint32_t valid;
    uint32_t reserved[2];
    float entries[kLinear16Nodes];
};

// The output encoding: linear [0, 1) in 2^14 segments, each a base level and
// the difference to the next base, both in 1/256 of an output level, so that
// neutral settings give back every 8- and 16-bit level. (64 coarse segments
// crushed the shadows and changed most 8-bit levels; at 16 bits the kink of
// the sRGB curve leaves 0.44 of a level to spare with 2^13 segments, 0.21
// with 2^14.)
constexpr uint32_t kOutputSegmentBits = 14;
constexpr uint32_t kOutputSegments = 1u << kOutputSegmentBits;
constexpr int32_t kOutputFractionBits = 8;

struct OutputLut {
    uint32_t valid;
    uint32_t reserved[2];
    int32_t full_scale; // 255 or 65535
    int32_t base[kOutputSegments];
    int32_t difference[kOutputSegments];
};

struct Frame {
    uint64_t width;
    uint64_t height;
    drv_frame_properties_t properties;
    int32_t noise_floor;
    PixelFormat format;
    InputLut log_table;
    InputLut linear_table;
    InputLut octave_table;
    OutputLut output_table;
};

// Decodings of a level in [0, 1] and of an 8-bit level to linear light.
[[nodiscard]] float DecodeLevel(float x, uint32_t transfer);
[[nodiscard]] float Decode8(int level, uint32_t transfer);
[[nodiscard]] float EncodeSRGB(float x);

void BuildInputTable(InputLut& table, uint32_t transfer, uint32_t depth, bool floor, int32_t figure, bool logarithm);
void BuildOctaveTable(InputLut& table);
// Rebuilds the log, linear and octave tables of an input frame.
void BuildInputTables(Frame& frame);

// The tone curve at a level c in [0, 1]: uniform cubic B-spline through the
// points, ends extrapolated linearly, clamped to [0, 1]. Needs count >= 3.
[[nodiscard]] float EvaluateToneCurve(const float* points, uint64_t count, float c);
// Accepts a curve of at least 3 finite points whose last point is above 0.
[[nodiscard]] bool IsToneCurveValid(const float* points, uint64_t count);
void BuildOutputTable(OutputLut& table, uint32_t transfer, uint32_t depth, const float* points, uint64_t count);

// Linear value of a 16-bit sample through the linear table's nodes.
inline float LinearLookup16(const float* e, uint32_t v)
{
    constexpr uint32_t kMask = (1u << kLinear16Shift) - 1;
    const uint32_t i = v >> kLinear16Shift;
    return e[i] + (e[i + 1] - e[i]) * static_cast<float>(v & kMask) / static_cast<float>(1u << kLinear16Shift);
}

// Output level of a linear value through the output table.
inline int32_t EncodeLinear(const OutputLut& table, float v)
{
    if (!(v > 0.0f))
        return (table.base[0] + (1 << (kOutputFractionBits - 1))) >> kOutputFractionBits;
    if (v >= 1.0f)
        return table.full_scale;
    // v x 2^31 is exact: the segment index is its top bits, the next 16 bits the fraction.
    const auto bits = static_cast<uint32_t>(v * 2147483648.0f);
    const uint32_t segment = bits >> (31 - kOutputSegmentBits);
    const auto fraction = static_cast<int64_t>((bits >> (31 - kOutputSegmentBits - 16)) & 0xFFFF);
    const int64_t level = table.base[segment] + ((fraction * table.difference[segment]) >> 16);
    return static_cast<int32_t>((level + (1 << (kOutputFractionBits - 1))) >> kOutputFractionBits);
}

// ITU-R BT.601 integer conversions of the YCbCr format.
struct Rgb8 {
    int32_t r, g, b;
};
[[nodiscard]] Rgb8 YccToRgb(int32_t y, int32_t cb, int32_t cr);
void RgbToYcc(int32_t r, int32_t g, int32_t b, uint8_t* ycc);

} // namespace dravik
