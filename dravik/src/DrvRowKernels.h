#pragma once
// Row kernels of the pyramid filters: 2:1 decimation and expansion with the
// binomial (1, 2, 1) / 4 kernel and its edge rules, and the 3-tap extremum
// filters. Single precision, in the operation order that the results are
// defined by; n is a sample count.

#include <cstdint>

namespace dravik {

constexpr float kEdgeScale = 4.0f / 3.0f; // 1.33333337: renormalises a missing 1/4 neighbour

enum ExtremumMode : int32_t { kMinimum = 0, kMaximum = 1 };

// d = horizontal 2:1 decimation of s (ceil(n / 2) samples); d may be s. n >= 2.
void Gaussian3x3HhalfPad(const float* s, float* d, uint32_t n, float edge_scale);
// X = 2:1 horizontal expansion of x (2n samples). n >= 2.
void InterpolationGaussian3x3H(const float* x, float* X, uint32_t n, float edge_scale);
// out = (a + b) x 0.5
void InterpolationV(const float* a, const float* b, float* out, uint32_t n);
// out = (above + below) x 0.25 + centre x 0.5
void Gaussian3x3V(const float* above, const float* centre, const float* below, float* out, uint32_t n);
// out = (centre x 0.5 + neighbour x 0.25) x f
void Gaussian3x3Vedge(const float* centre, const float* neighbour, float* out, uint32_t n, float edge_scale);
// out = 0.25 x a + 0.75 x b: the bottom row of an odd-height decimation
void BottomEdgeV(const float* a, const float* b, float* out, uint32_t n);

inline float Extremum(float a, float b, int32_t mode)
{
    return mode == kMinimum ? (b < a ? b : a) : (b > a ? b : a);
}

// 3-tap extremum along a row, in place (a forward then a backward pass).
void ExtremumH(float* row, uint32_t n, int32_t mode);
// out = ext(prev, r0, r1), then prev = r0 (out may be r0).
void ExtremumV(const float* r0, const float* r1, float* out, float* prev, uint32_t n, int32_t mode);
// out = ext(r0, r1), then prev = r0.
void ExtremumVedge(const float* r0, const float* r1, float* out, float* prev, uint32_t n, int32_t mode);

// row = min(row - q, 0): clip at the level q.
void ApplyQuantile(float* row, uint32_t n, float q);

// The black-point merge fraction of an upper value u.
[[nodiscard]] float ComputeBlackPointEnhancementFraction(float u);
// Merges an expanded row X into the upper row u: plain (mode 0) or black point.
void MergeRow(float a, float b, const float* X, float* u, uint32_t n, int32_t mode);

} // namespace dravik
