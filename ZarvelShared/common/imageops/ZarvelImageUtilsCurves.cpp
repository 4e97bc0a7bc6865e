// Brightness and contrast curves made of circular arcs.

#include "ZarvelImageUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kQuarterPi = 0.785398163397448309616f;

} // namespace

float ZarvelImageUtils::Brightness(float v, float b)
{
    if (b == 0.f)
        return v;
    const float a = (b + 1.f) * kQuarterPi;
    const float s = std::sin(a), c = std::cos(a);
    const float t = s + v * (c - s);
    return (c - std::sqrt(std::max(0.f, 1.f - t * t))) / (c - s);
}

float ZarvelImageUtils::Contrast(float v, float k)
{
    if (k == 0.f || v <= 0.f || v == 0.5f)
        return v;
    // Below the middle the arc bends down for more contrast, above it up.
    const float bend = k * (v - 0.5f) > 0.f ? std::fabs(k) : -std::fabs(k);
    if (v < 0.5f)
        return 0.5f * Brightness(2.f * v, bend);
    return 0.5f + 0.5f * Brightness(2.f * v - 1.f, bend);
}

float ZarvelImageUtils::BrightnessContrast(float v, float b, float k)
{
    if (k > 0.f)
        return Contrast(Brightness(v, b), k);
    return Brightness(Contrast(v, k), b);
}
