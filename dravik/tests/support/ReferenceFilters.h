#pragma once
// Plain references of the library's filters and stages: whole planes as
// vectors, every level allocated separately, the operations in the order
// that defines the results. The library's streamed, banded and threaded
// versions must match them bit for bit.

#include "DrvVectorMath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dravik_reference {

struct Grid {
    uint32_t w = 0, h = 0;
    std::vector<float> v;
    Grid() = default;
    Grid(uint32_t width, uint32_t height, float fill = 0.0f) : w(width), h(height), v(std::size_t{width} * height, fill) {}
    float& at(uint32_t x, uint32_t y) { return v[std::size_t{y} * w + x]; }
    float at(uint32_t x, uint32_t y) const { return v[std::size_t{y} * w + x]; }
};

std::vector<float> HDecimate(const std::vector<float>& s);
std::vector<float> HExpand(const std::vector<float>& x);
// Decimation of a plane: horizontal, then vertical.
Grid Downsample(const Grid& s);
// Expansion into a plane of fine_w x fine_h: the "upsample" edge rules.
Grid Upsample(const Grid& c, uint32_t fine_w, uint32_t fine_h);
// Expansion of L merged into U: the "interpolate" edge rules.
void UpsampleInterpolate(float a, float b, const Grid& L, Grid& U, int32_t mode);
// 3 x 3 extremum in place (mode 0 minimum, 1 maximum).
void Extremum3x3(Grid& s, int32_t mode);
// The envelope recursion on X.
void Lwg(Grid& x, int32_t mode, int32_t adapt, float a, float b);
float AverageExpLog(const Grid& g);

struct Params {
    float mean_scale, variance_scale, global_share, filtered_share;
    float weight_a, weight_b, weight_c;
    int32_t mode;
    int32_t snr;
    int32_t lower_levels, upper_levels;
};

struct Stage1Output {
    Grid log_lum;
    Grid z;
    float level;
};

// The three streaming passes in the order that defines them.
Stage1Output Stage1(const Grid& linear_lum, const Params& p);
// The gain of one sample from its expanded envelopes (lo, hi), its clipped
// score z and its log luminance F, given ln(1 / SNR) and the change limit
// K, written out as the formula reads. Inline, so that a test compiled for
// speed sweeps it fast.
inline float GainAt(float lo, float hi, float z, float F, float ln_inverse, float K)
{
    auto mn = [](float x, float y) { return x < y ? x : y; };
    auto mx = [](float x, float y) { return x > y ? x : y; };
    const float A = dravik::ExpF(lo);
    const float Y = dravik::ExpF(z);
    const float m = mn(A, Y);
    const float D = mn(dravik::PowF(dravik::ExpF(8.0f * hi), 0.125f), 1.0f) - A;
    float E = dravik::LogF(Y - m) - dravik::LogF(D);
    E = mx(mn(E, 0.0f), ln_inverse);
    const float G = K + F;
    const float H = std::fabs(F);
    float W = mn(G * mx(G * 0.142857f, 1.0f) * 1.65f, H * mx(H * 0.6060606f, 1.0f) * 1.65f);
    W = mx(W, 0.000001f);
    const float out = F + W * dravik::TanhF((mn(E, 0.0f) - F) / W);
    return dravik::ExpF(out - F);
}

// z-scores and log luminance to the gain map.
Grid Stage2(const Grid& z, const Grid& log_lum, const Params& p, float level);

} // namespace dravik_reference
