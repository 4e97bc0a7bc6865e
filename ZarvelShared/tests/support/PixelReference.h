#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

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

} // namespace PixelReference
