#include "KVColourModel.h"

#include <algorithm>
#include <cstdlib>

#include "ZarvelKernelTargets.h"

// The block forms are built for AVX2 (four doubles to a register) as well
// as the baseline, like the image core's kernels; both run the same IEEE
// operations (no fused multiply-adds).

namespace {

// r, g, b are fractions of full scale. The hue's branches are selections
// between values all computed, so that the block loop vectorises: the
// arithmetic of the chosen branch is the same (adding 0 to the red hue's
// non-negative value changes nothing), and a zero divisor is replaced
// where its quotient is unused.
[[gnu::always_inline]] inline void FractionsToHSB(double r, double g, double b, int32_t& hue, int32_t& saturation,
                                                  int32_t& brightness)
{
    const double max = std::max(std::max(r, g), b);
    const double min = std::min(std::min(r, g), b);
    const double delta = max - min;
    const bool redTop = max == r;
    const bool greenTop = !redTop & (max == g);
    const bool wraps = g < b;
    const double fromRed = g - b;
    const double fromGreen = b - r;
    const double fromBlue = r - g;
    const double rise = redTop ? fromRed : greenTop ? fromGreen : fromBlue;
    const double base = redTop ? (wraps ? 360.0 : 0.0) : greenTop ? 120.0 : 240.0;
    const double angle = rise * 60.0 / (delta == 0.0 ? 1.0 : delta) + base;
    const double h = delta == 0.0 ? 0.0 : angle;
    const double purity = 1.0 - min / (max == 0.0 ? 1.0 : max);
    const double s = max == 0.0 ? 0.0 : purity;
    hue = std::clamp(static_cast<int32_t>(h + 0.5), 0, 360);
    saturation = std::clamp(static_cast<int32_t>(s * 100.0 + 0.5), 0, 100);
    brightness = std::clamp(static_cast<int32_t>(max * 100.0 + 0.5), 0, 100);
}

// Level v of full scale top as a fraction: v / 255.0 at 8 bits; at 16 bits
// the division by 32768 is exact.
[[gnu::always_inline]] inline double Fraction(int32_t v, double top)
{
    return static_cast<double>(v) / top;
}

[[gnu::always_inline]] inline float Difference(const int* reference, int32_t hue, int32_t saturation,
                                               int32_t brightness)
{
    int32_t dh = std::abs(hue - reference[0]);
    dh = dh > 180 ? 360 - dh : dh;
    const float x = static_cast<float>(dh) / 50.0f;
    const float y = static_cast<float>(saturation - reference[1]) / 50.0f;
    const float z = static_cast<float>(brightness - reference[2]) / 60.0f;
    return (x * x + y * y + z * z) / 3.0f;
}

template <class Sample>
void PixelToHSB(const Sample* pixel, int* hsb)
{
    constexpr double top = sizeof(Sample) == 1 ? 255.0 : 32768.0;
    int32_t h, s, b;
    FractionsToHSB(Fraction(pixel[0], top), Fraction(pixel[1], top), Fraction(pixel[2], top), h, s, b);
    hsb[0] = h, hsb[1] = s, hsb[2] = b;
}

}  // namespace

void KVColourModel::RGBtoHSB(const uint8_t* pixel, int* hsb)
{
    PixelToHSB(pixel, hsb);
}

void KVColourModel::RGBtoHSB(const uint16_t* pixel, int* hsb)
{
    PixelToHSB(pixel, hsb);
}

float KVColourModel::GetColorDifference(const int* hsbA, const int* hsbB)
{
    return Difference(hsbA, hsbB[0], hsbB[1], hsbB[2]);
}

ZARVEL_KERNEL_TARGETS void KVColourModel::RGBtoHSB(const Block& rgb, int top, Block& hsb)
{
    const double scale = top;
    for (int i = 0; i < kBlockPixels; ++i)
        FractionsToHSB(Fraction(rgb.plane[0][i], scale), Fraction(rgb.plane[1][i], scale),
                       Fraction(rgb.plane[2][i], scale), hsb.plane[0][i], hsb.plane[1][i], hsb.plane[2][i]);
}

ZARVEL_KERNEL_TARGETS void KVColourModel::Likeness(const int* reference, const Block& hsb, float* likeness)
{
    const int r[3] = {reference[0], reference[1], reference[2]};
    for (int i = 0; i < kBlockPixels; ++i)
        likeness[i] = 1.0f - Difference(r, hsb.plane[0][i], hsb.plane[1][i], hsb.plane[2][i]);
}
