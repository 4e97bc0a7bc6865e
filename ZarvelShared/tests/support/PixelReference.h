#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "ZarvelGeometry.h"

// Plain, obviously correct versions of the pixel kernels, written straight
// from their definitions, for the optimised loops to be compared with bit
// for bit. Nothing here is fast.
namespace PixelReference {

// Seeded samples of a whole interleaved image.
template <class Sample>
std::vector<Sample> randomSamples(size_t count, uint32_t seed, uint32_t largest)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> value(0, largest);
    std::vector<Sample> samples(count);
    for (Sample& s : samples)
        s = static_cast<Sample>(value(random));
    return samples;
}

inline int32_t average(uint64_t sum, int count)
{
    return static_cast<int32_t>(static_cast<double>(sum) * (1.0 / count) + 0.5);
}

// The box blur by its definition: every output sums its whole window,
// positions outside the image taking the nearest edge sample; rows first,
// rounded to samples, then columns. Channels at or past `channels` keep
// their values.
template <class Sample>
std::vector<Sample> boxBlur(const std::vector<Sample>& in, int rows, int columns, int planes, int channels, int left,
                            int top, int right, int bottom)
{
    const auto at = [&](const std::vector<Sample>& image, long y, long x, int c) {
        y = std::clamp<long>(y, 0, rows - 1);
        x = std::clamp<long>(x, 0, columns - 1);
        return image[(static_cast<size_t>(y) * columns + static_cast<size_t>(x)) * planes + c];
    };
    std::vector<Sample> across = in;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            for (int c = 0; c < channels; ++c) {
                uint64_t sum = 0;
                for (long k = left; k <= right; ++k)
                    sum += at(in, y, x + k, c);
                across[(static_cast<size_t>(y) * columns + x) * planes + c] =
                    static_cast<Sample>(average(sum, right - left + 1));
            }
    std::vector<Sample> out = across;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            for (int c = 0; c < channels; ++c) {
                uint64_t sum = 0;
                for (long k = top; k <= bottom; ++k)
                    sum += at(across, y + k, x, c);
                out[(static_cast<size_t>(y) * columns + x) * planes + c] =
                    static_cast<Sample>(average(sum, bottom - top + 1));
            }
    return out;
}

// An interleaved image in one block.
template <class Sample>
struct Picture {
    int rows = 0, columns = 0, planes = 0;
    std::vector<Sample> samples;
    Sample* at(int y, int x) { return samples.data() + (static_cast<size_t>(y) * columns + x) * planes; }
    const Sample* at(int y, int x) const { return samples.data() + (static_cast<size_t>(y) * columns + x) * planes; }
};

// The blitter's stretches with their accumulators stepped inline, one
// destination pixel after the other; out-of-range bilinear results clamp.
template <class Sample>
void stretch(bool bilinear, Picture<Sample>& dst, const Picture<Sample>& src, const VRect& dr, const VRect& sr)
{
    const int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    const double xStep = static_cast<double>(sw) / dw, yStep = static_cast<double>(sh) / dh;
    const int lastRow = sr.top + sh - 1;
    int r = sr.top;
    double fy = bilinear ? 0.5 * (yStep - 1) : 0.0;
    for (int i = 0; i < dh; ++i) {
        while (fy > 1.0) {
            fy -= 1.0;
            if (r + 1 < lastRow)
                ++r;
        }
        const int r1 = std::min(r + 1, lastRow);
        int c = sr.left;
        double fx = bilinear ? 0.5 * (xStep - 1) : 0.0;
        for (int j = 0; j < dw; ++j) {
            while (fx > 1.0) {
                fx -= 1.0;
                ++c;
            }
            const int c1 = c == sr.right - 1 ? c : c + 1;
            Sample* out = dst.at(dr.top + i, dr.left + j);
            for (int k = 0; k < src.planes; ++k) {
                if (!bilinear) {
                    out[k] = src.at(r, c)[k];
                    continue;
                }
                const double a = src.at(r, c)[k], b = src.at(r, c1)[k], cc = src.at(r1, c)[k], d = src.at(r1, c1)[k];
                const double v = (a + b) * (1 - fy) + (cc + d) * fy + (a + cc) * (1 - fx) + (b + d) * fx + 0.5;
                long t = static_cast<long>(v);
                t = t < 0 ? 0 : t / 4;
                out[k] = static_cast<Sample>(std::min<long>(t, static_cast<Sample>(~Sample{0})));
            }
            fx += xStep;
        }
        fy += yStep;
    }
}

} // namespace PixelReference
