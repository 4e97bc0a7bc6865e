/*
 * Turns frame properties into a pixel format and builds the lookup tables that carry samples to
 * linear or log light and back. Input tables come from the decoding functions, with an optional
 * floor and logarithm applied to each entry; the output table runs the sRGB encoding and then the
 * tone curve, scaled to the output depth. The tables hold no link to the properties or curve they
 * were built from, so callers must rebuild them when either changes. The integer YCbCr conversions
 * stand apart and use no table.
 */
#include "DrvFrame.h"

#include <algorithm>
#include <cmath>

namespace dravik {

// The transfer is not looked at: it changes the tables, not the sample layout. Layout, unused
// sample and depth must match a row together, so layout 3 with 16-bit depth gives kFormatNone.
PixelFormat FormatOfProperties(const drv_frame_properties_t& p)
{
    if (p.fixed_1 != 1 || p.fixed_0 != 0 || p.fixed_2 != 2)
        return kFormatNone;
    struct Row {
        uint32_t layout, unused_sample, depth;
        PixelFormat format;
    };
    static constexpr Row kRows[] = {
        {0, 0, kDepth8, kFormatRGB8},   {2, 2, kDepth8, kFormatRGBx8},   {2, 1, kDepth8, kFormatxRGB8},
        {0, 0, kDepth16, kFormatRGB16}, {2, 2, kDepth16, kFormatRGBx16}, {2, 1, kDepth16, kFormatxRGB16},
        {3, 1, kDepth8, kFormatxYCC8},
    };
    for (const Row& row : kRows)
        if (row.layout == p.layout && row.unused_sample == p.unused_sample && row.depth == p.depth)
            return row.format;
    return kFormatNone;
}

bool SameFrameChromaticProperties(const drv_frame_properties_t& a, const drv_frame_properties_t& b)
{
    // Transfer is compared although it has no part in the format, because tables built for another
    // transfer would decode wrongly.
    return a.layout == b.layout && a.fixed_1 == b.fixed_1 && a.unused_sample == b.unused_sample &&
           a.fixed_0 == b.fixed_0 && a.fixed_2 == b.fixed_2 && a.depth == b.depth && a.transfer == b.transfer;
}

float DecodeLevel(float x, uint32_t transfer)
{
    if (transfer != kTransferSRGB)
        return x;
    if (x < 0.04045f)
        return x * 0.07739938f;
    return std::pow(x * 0.94786733f + 0.0521327f, 2.4f);
}

// DecodeLevel with the division by 255 folded into the constants: the break at 0.04045 becomes
// 10.31, so levels 0 to 10 take the linear part and 11 upwards the power.
float Decode8(int level, uint32_t transfer)
{
    const auto i = static_cast<float>(level);
    if (transfer != kTransferSRGB)
        return i * 0.003921569f;
    if (i < 10.314749f)
        return i * 0.000303527f;
    return std::pow(i * 0.003717127f + 0.0521327f, 2.4f);
}

float EncodeSRGB(float x)
{
    if (x < 0.0031308f)
        return 12.92f * x;
    return 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
}

void BuildInputTable(InputLut& table, uint32_t transfer, uint32_t depth, bool floor, int32_t figure, bool logarithm)
{
    // A figure below 1 has no floor: 1 / 0 would floor every level at infinity.
    const float floor_level = floor && figure > 0 ? 1.0f / static_cast<float>(figure) : 0.0f;
    // The floor is applied before the logarithm, which keeps the entry for black finite: a figure
    // of 1000 floors at 0.001, stored as about -6.91.
    auto finish = [&](float linear) {
        if (floor && linear <= floor_level)
            linear = floor_level;
        return logarithm ? std::log(linear) : linear;
    };
    if (depth == kDepth8) {
        for (int i = 0; i < 256; ++i)
            table.entries[i] = finish(Decode8(i, transfer));
    } else if (depth == kDepth16 && logarithm) {
        // Entries run from bright to dark, sixteen per octave: entry 0 is full scale, entry 1 is
        // 0.96875, entry 16 is 0.5 and entry 256 is 1/65536. The last round, k = 16, fills entries
        // 257 to 272 with the decoding of zero.
        table.entries[0] = finish(DecodeLevel(1.0f, transfer));
        for (int k = 0; k <= 16; ++k)
            for (int j = 0; j < 16; ++j) {
                const float level =
                    k == 16 ? 0.0f : (1.0f + static_cast<float>(j) / 16.0f) * std::ldexp(1.0f, 15 - k) / 65536.0f;
                table.entries[16 * (k + 1) - j] = finish(DecodeLevel(level, transfer));
            }
    } else if (depth == kDepth16) {
        // Node i stands for the sample i x 16, so that 65535 decodes to full
        // scale and 16-bit samples come back as they went in.
        for (uint32_t i = 0; i < kLinear16Nodes; ++i)
            table.entries[i] = finish(DecodeLevel(static_cast<float>(i << kLinear16Shift) / 65535.0f, transfer));
    }
    table.valid = 1;
}

void BuildOctaveTable(InputLut& table)
{
    // Entries 1 to 64 hold log 1 = 0. From there the levels fall by sixteen steps an octave, from
    // log 0.96875 at entry 65 through log 0.5 at entry 80 to log(1/4096) at entry 256.
    for (int i = 1; i <= 64; ++i)
        table.entries[i] = 0.0f;
    for (int k = 0; k < 12; ++k)
        for (int j = 0; j < 16; ++j)
            table.entries[80 + 16 * k - j] =
                std::log((1.0f + static_cast<float>(j) / 16.0f) * std::ldexp(1.0f, 11 - k) / 4096.0f);
    table.valid = 1;
}

void BuildInputTables(Frame& frame)
{
    const uint32_t transfer = frame.properties.transfer;
    const uint32_t depth = frame.properties.depth;
    BuildInputTable(frame.log_table, transfer, depth, true, frame.noise_floor, true);
    BuildInputTable(frame.linear_table, transfer, depth, false, frame.noise_floor, false);
    BuildOctaveTable(frame.octave_table);
}

bool IsToneCurveValid(const float* points, uint64_t count)
{
    if (points == nullptr || count < 3)
        return false;
    for (uint64_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i]))
            return false;
    // BuildOutputTable divides by the last point, so it must be above zero. Other points may lie
    // outside [0, 1], as evaluation clamps the result.
    return points[count - 1] > 0.0f;
}

float EvaluateToneCurve(const float* p, uint64_t count, float c)
{
    const auto n = static_cast<int64_t>(count);
    const float s = c * static_cast<float>(n - 1);
    const auto i = static_cast<int64_t>(std::floor(s));
    const float t = s - static_cast<float>(i);
    // At c = 1 the index is the last point, which has no right neighbour to read, so that point is
    // returned directly.
    if (i >= n - 1)
        return std::clamp(p[n - 1], 0.0f, 1.0f);
    // The extrapolated neighbour makes the curve start exactly at p[0]: at t = 0 the weights 1/6,
    // 4/6, 1/6 give (2p[0] - p[1] + 4p[0] + p[1]) / 6. Inner points are blended with their
    // neighbours by the same weights, so the curve passes near them rather than through them.
    const float p0 = i == 0 ? 2.0f * p[0] - p[1] : p[i - 1];
    const float p1 = p[i];
    const float p2 = p[i + 1];
    const float p3 = i == n - 2 ? 2.0f * p[n - 1] - p[n - 2] : p[i + 2];
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = (1.0f - t) * (1.0f - t) * (1.0f - t) / 6.0f;
    const float w1 = (3.0f * t3 - 6.0f * t2 + 4.0f) / 6.0f;
    const float w2 = (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f;
    const float w3 = t3 / 6.0f;
    return std::clamp(w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3, 0.0f, 1.0f);
}

void BuildOutputTable(OutputLut& table, uint32_t transfer, uint32_t depth, const float* points, uint64_t count)
{
    if (depth != kDepth8 && depth != kDepth16)
        return;
    const float full_scale = depth == kDepth16 ? 65535.0f : 255.0f;
    table.full_scale = static_cast<int32_t>(full_scale);
    // Both depths are normalised by the curve's last point.
    const float scale = full_scale / points[count - 1];
    auto level_at = [&](uint32_t k) {
        // The end node is set to full scale directly, free of rounding; at 16 bits, 65535 x 256
        // still fits an int32_t.
        if (k == kOutputSegments)
            return static_cast<int32_t>(full_scale * (1 << kOutputFractionBits));
        float x = static_cast<float>(k) / static_cast<float>(kOutputSegments);
        if (transfer == kTransferSRGB)
            x = EncodeSRGB(x);
        // A curve that rises above its last point would overshoot after scaling, hence the cap.
        // With a straight curve and no sRGB encoding at 8 bits, the middle node k = 8192 gives
        // 127.5, stored as 32640.
        const float y = std::min(EvaluateToneCurve(points, count, x) * scale, full_scale);
        return static_cast<int32_t>(y * (1 << kOutputFractionBits) + 0.5f);
    };
    int32_t current = level_at(0);
    for (uint32_t k = 0; k < kOutputSegments; ++k) {
        const int32_t next = level_at(k + 1);
        table.base[k] = current;
        // Each segment ends on the very integer the next one starts from, so interpolation leaves
        // no jumps; the difference is negative where the curve falls.
        table.difference[k] = next - current;
        current = next;
    }
    table.valid = 1;
}

Rgb8 YccToRgb(int32_t y, int32_t cb, int32_t cr)
{
    auto clamp8 = [](int32_t v) { return std::clamp(v, 0, 255); };
    // The subtracted constants are the chroma weights times 128, so cb = cr = 128 returns y
    // unchanged in all three channels. Clamping is needed because strong chroma overshoots: y =
    // 255 with cr = 255 puts red at 433.
    return {clamp8(y + ((359 * cr - 45952) >> 8)), clamp8(y - ((22556 * cb + 46698 * cr - 8864512) >> 16)),
            clamp8(y + ((454 * cb - 58112) >> 8))};
}

void RgbToYcc(int32_t r, int32_t g, int32_t b, uint8_t* ycc)
{
    ycc[0] = static_cast<uint8_t>((19518 * r + 38319 * g + 7441 * b) >> 16);
    // For inputs of 0 to 255 the chroma fits a byte without clamping: pure blue gives 127 + 128 =
    // 255, and yellow gives -128 + 128 = 0, since the shift rounds down. Greys come out at 128.
    ycc[1] = static_cast<uint8_t>(((32768 * b - 11015 * r - 21626 * g) >> 16) + 128);
    ycc[2] = static_cast<uint8_t>(((32768 * r - 27332 * g - 5309 * b) >> 16) + 128);
}

} // namespace dravik
