#include "KVColourModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// r, g, b are fractions of full scale.
void fractionsToHSB(double r, double g, double b, int* hsb)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    double hue = 0.0;
    if (max == r) {
        if (g >= b)
            hue = delta == 0.0 ? 0.0 : (g - b) * 60.0 / delta;
        else
            hue = (g - b) * 60.0 / delta + 360.0;
    } else if (max == g) {
        hue = (b - r) * 60.0 / delta + 120.0;
    } else if (max == b) {
        hue = (r - g) * 60.0 / delta + 240.0;
    }
    const double saturation = max == 0.0 ? 0.0 : 1.0 - min / max;
    hsb[0] = std::clamp(static_cast<int>(hue + 0.5), 0, 360);
    hsb[1] = std::clamp(static_cast<int>(saturation * 100.0 + 0.5), 0, 100);
    hsb[2] = std::clamp(static_cast<int>(max * 100.0 + 0.5), 0, 100);
}

// v / 255.0 for every level, the same doubles without a division each.
const std::array<double, 256> kLevelFractions = [] {
    std::array<double, 256> fractions{};
    for (int v = 0; v < 256; ++v)
        fractions[static_cast<size_t>(v)] = v / 255.0;
    return fractions;
}();

}  // namespace

void KVColourModel::RGBtoHSB(const uint8_t* pixel, int* hsb)
{
    fractionsToHSB(kLevelFractions[pixel[0]], kLevelFractions[pixel[1]], kLevelFractions[pixel[2]], hsb);
}

void KVColourModel::RGBtoHSB(const uint16_t* pixel, int* hsb)
{
    constexpr double scale = 1.0 / 32768.0;
    fractionsToHSB(pixel[0] * scale, pixel[1] * scale, pixel[2] * scale, hsb);
}

float KVColourModel::GetColorDifference(const int* hsbA, const int* hsbB)
{
    int dh = std::abs(hsbB[0] - hsbA[0]);
    if (dh > 180)
        dh = 360 - dh;
    const float x = static_cast<float>(dh) / 50.0f;
    const float y = static_cast<float>(hsbB[1] - hsbA[1]) / 50.0f;
    const float z = static_cast<float>(hsbB[2] - hsbA[2]) / 60.0f;
    return (x * x + y * y + z * z) / 3.0f;
}
