/*
 * Filters, expands and merges image data one row at a time. Vertical kernels take the neighbouring
 * rows as separate pointers, so walking the image is left to the caller. The only state carried
 * between rows is the caller's prev buffer: ExtremumVedge fills it without reading it, and
 * ExtremumV then reads and replaces it.
 */
#include "DrvRowKernels.h"

#include <algorithm>
#include <cmath>

namespace dravik {

void Gaussian3x3HhalfPad(const float* s, float* d, uint32_t n, float edge_scale)
{
    d[0] = (0.5f * s[0] + 0.25f * s[1]) * edge_scale;
    const uint32_t half = n / 2;
    // Output i is centred on s[2i]; the lowest index read, 2i - 1, is never below i, so writing d
    // over s loses nothing still needed.
    for (uint32_t i = 1; i < half; ++i)
        d[i] = 0.25f * (s[2 * i - 1] + s[2 * i + 1]) + 0.5f * s[2 * i];
    // The last centre has no right neighbour, so it takes that quarter itself: n = 5 gives d[2] =
    // 0.75 s[4] + 0.25 s[3].
    if (n % 2 != 0)
        d[half] = 0.75f * s[n - 1] + 0.25f * s[n - 2];
}

void InterpolationGaussian3x3H(const float* x, float* X, uint32_t n, float edge_scale)
{
    X[0] = (x[0] * 0.5f + x[0] * 0.125f + x[1] * 0.125f) * edge_scale;
    X[1] = x[0] * 0.5f + x[1] * 0.5f;
    for (uint32_t j = 1; j + 1 < n; ++j) {
        // Equals the binomial kernel over x with midpoints inserted, hence total weights 1/8, 3/4,
        // 1/8.
        X[2 * j] = x[j - 1] * 0.125f + x[j] * 0.5f + x[j] * 0.25f + x[j + 1] * 0.125f;
        X[2 * j + 1] = x[j] * 0.5f + x[j + 1] * 0.5f;
    }
    X[2 * n - 2] = x[n - 1] * 0.5f + x[n - 1] * 0.25f + x[n - 2] * 0.125f + x[n - 1] * 0.125f;
    X[2 * n - 1] = x[n - 1];
}

void InterpolationV(const float* a, const float* b, float* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = (a[i] + b[i]) * 0.5f;
}

void Gaussian3x3V(const float* above, const float* centre, const float* below, float* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = (above[i] + below[i]) * 0.25f + centre[i] * 0.5f;
}

void Gaussian3x3Vedge(const float* centre, const float* neighbour, float* out, uint32_t n, float edge_scale)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = (centre[i] * 0.5f + neighbour[i] * 0.25f) * edge_scale;
}

void BottomEdgeV(const float* a, const float* b, float* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = 0.25f * a[i] + 0.75f * b[i];
}

void ExtremumH(float* row, uint32_t n, int32_t mode)
{
    if (n < 2 || (mode != kMinimum && mode != kMaximum))
        return;
    for (uint32_t i = 0; i + 1 < n; ++i)
        row[i] = Extremum(row[i], row[i + 1], mode);
    // Runs downwards so that row[i - 1] is still the forward result: for the minimum, 5 1 4 7
    // becomes 1 1 4 7, then 1 1 1 4. Running upwards would drag the 1 to the end.
    for (uint32_t i = n - 1; i >= 1; --i)
        row[i] = Extremum(row[i], row[i - 1], mode);
}

void ExtremumV(const float* r0, const float* r1, float* out, float* prev, uint32_t n, int32_t mode)
{
    if (mode != kMinimum && mode != kMaximum)
        return;
    for (uint32_t i = 0; i < n; ++i) {
        const float above = prev[i];
        const float centre = r0[i];
        out[i] = Extremum(Extremum(above, centre, mode), r1[i], mode);
        prev[i] = centre;
    }
}

void ExtremumVedge(const float* r0, const float* r1, float* out, float* prev, uint32_t n, int32_t mode)
{
    if (mode != kMinimum && mode != kMaximum)
        return;
    for (uint32_t i = 0; i < n; ++i) {
        const float centre = r0[i];
        out[i] = Extremum(centre, r1[i], mode);
        prev[i] = centre;
    }
}

void ApplyQuantile(float* row, uint32_t n, float q)
{
    for (uint32_t i = 0; i < n; ++i) {
        const float v = row[i] - q;
        row[i] = v < 0.0f ? v : 0.0f;
    }
}

float ComputeBlackPointEnhancementFraction(float u)
{
    // For u >= 0, t is 0 and the fraction almost 0; it is one half at t = 0.85 and about 0.95 at t
    // = 1.
    const float t = std::clamp(static_cast<float>(std::tanh(-static_cast<double>(u))), 0.0f, 1.0f);
    return static_cast<float>(0.5 + 0.5 * std::tanh(10.0 * static_cast<double>(t) - 8.5));
}

void MergeRow(float a, float b, const float* X, float* u, uint32_t n, int32_t mode)
{
    if (mode == 0) {
        for (uint32_t i = 0; i < n; ++i)
            u[i] = a * X[i] + b * u[i];
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const float w = ComputeBlackPointEnhancementFraction(u[i]);
        // The weight of X rises from a towards 1 with w (a = 0.5, w = 0.5 gives 0.75); b is not
        // used here.
        const float alpha = w + (1.0f - w) * a;
        u[i] = alpha * X[i] + (1.0f - alpha) * u[i];
    }
}

} // namespace dravik
