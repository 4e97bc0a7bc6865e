/*
 * Smooths a log brightness plane without blurring across strong edges. ComputeEdges takes the
 * logarithm of the plane in place and derives a weight per pixel, near 1 in flat areas and near 0
 * on steep gradients. The recursive filters then average along rows and columns, and those weights
 * decide how far each sum reaches; IIREdges makes one such pass pair and LocalMeanNoHalo four with
 * shrinking scales. EdgesPrecomputation chains the weights and the single pass pair. Gbilat is a
 * separate 3 x 3 filter that needs no weight plane. The callers supply all working memory.
 */
#include "DrvEdges.h"

#include "DrvStage1.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dravik {

namespace {

constexpr float kSteepness = 25.0f;
// The natural logarithm of 0.002, the last scale of the cascade before the floor applies.
constexpr float kLogSmallestScale = -6.214608f;
constexpr float kScaleFloor = 0.002875f;
constexpr double kLn2 = 0.693147181;
constexpr uint32_t kColumnBlock = 16;

float CascadeCoefficient(float scale, uint32_t width, uint32_t height)
{
    const double extent = static_cast<double>(scale) * static_cast<double>(width + height) * 0.25;
    return 1.0f / static_cast<float>(std::exp(kLn2 / extent));
}

} // namespace

void ComputeAA1row(const float* in, float* out, uint32_t n, float floor)
{
    // A NaN fails the comparison and is replaced by the floor as well.
    for (uint32_t i = 0; i < n; ++i)
        out[i] = in[i] > floor ? in[i] : floor;
}

// Central differences over three rows. The mean returned is that of the squared gradients, over
// the inner n - 2 columns only, so n must be at least 3.
void ColourGradientRow(const float* above, const float* centre, const float* below, float* out, double& mean,
                       uint32_t n, uint32_t pad)
{
    double sum = 0.0;
    for (uint32_t i = 1; i + 1 < n; ++i) {
        const float gx = (centre[i - 1] - centre[i + 1]) * 0.5f;
        const float gy = (above[i] - below[i]) * 0.5f;
        const double squared = static_cast<double>(gx) * gx + static_cast<double>(gy) * gy;
        out[i] = static_cast<float>(std::sqrt(squared));
        sum += squared;
    }
    out[0] = out[1];
    out[n - 1] = out[n - 2];
    // Mirrors the row into the spare columns on its right: with n = 5 and pad = 2, columns 5, 6
    // and 7 take columns 3, 2 and 1. The second condition keeps the source index from passing
    // below 0.
    for (uint32_t j = 0; j <= pad && j + 2 <= n; ++j)
        out[n + j] = out[n - 2 - j];
    mean = sum / (n - 2);
}

void SharpRow(float* row, float& lowest, float& highest, uint32_t n, float gain)
{
    for (uint32_t i = 0; i < n; ++i) {
        // The caller passes -1/sigma, so t runs from 0 for no gradient towards -1. The logistic
        // curve is centred on t = -0.5: gradient 0 gives a weight of almost 1, about 0.55 sigma
        // gives 0.5, and a full sigma about 0.001.
        const auto t = static_cast<float>(std::tanh(static_cast<double>(gain * row[i])));
        const float w = 1.0f / (1.0f + std::exp(-kSteepness * (t + 0.5f)));
        row[i] = w;
        lowest = std::min(lowest, w);
        highest = std::max(highest, w);
    }
}

void StretchRow(float* row, uint32_t n, float offset, float scale)
{
    for (uint32_t i = 0; i < n; ++i)
        row[i] = (row[i] - offset) * scale;
}

// Needs at least 3 rows and 3 columns, since the averages divide by H - 2 and W - 2. On return
// source holds logarithms, not linear values.
void ComputeEdges(const State& state, Plane& source, Plane& edges, float* work, float gain)
{
    const uint32_t W = source.width;
    const uint32_t H = source.height;
    const int32_t snr = state.params.snr.value;
    const float floor = static_cast<float>(std::log(1.0 / static_cast<double>(snr)));
    // Three floored rows at a time, found by row number modulo 3; loading row r + 1 overwrites row
    // r - 2. Each source row must be loaded exactly once, because a second load would take the
    // logarithm of a logarithm.
    float* ring[3] = {work, work + edges.stride, work + 2 * edges.stride};
    auto load = [&](uint32_t r) {
        float* row = source.Row(r);
        Lin2Log(row, W, 1.0f / static_cast<float>(snr));
        ComputeAA1row(row, ring[r % 3], W, floor);
    };
    // One less than the spare columns, as the mirroring loop includes j == pad: width 100 and
    // stride 104 give 3, which fills columns 100 to 103.
    const uint32_t pad = edges.stride > W ? edges.stride - W - 1 : 0;
    double sum_of_means = 0.0;
    load(0);
    load(1);
    for (uint32_t r = 1; r + 1 < H; ++r) {
        load(r + 1);
        double mean = 0.0;
        ColourGradientRow(ring[(r - 1) % 3], ring[r % 3], ring[(r + 1) % 3], edges.Row(r), mean, W, pad);
        sum_of_means += mean;
    }
    // The outer rows lack a neighbour on one side and borrow the gradients next to them.
    std::memcpy(edges.Row(0), edges.Row(1), sizeof(float) * W);
    std::memcpy(edges.Row(H - 1), edges.Row(H - 2), sizeof(float) * W);

    const auto sigma = static_cast<float>(gain * std::sqrt(sum_of_means / (H - 2)));
    // Written as a negation so that a NaN is caught too.
    if (!(sigma > 0.0f) || !std::isfinite(sigma)) {
        // No gradient anywhere: nothing stops the smoothing.
        for (uint32_t r = 0; r < H; ++r)
            std::fill(edges.Row(r), edges.Row(r) + W, 1.0f);
        return;
    }
    // Both start outside the 0 to 1 range of the weights, so the first weight replaces them. The
    // stretch needs the extremes of the whole plane and therefore a second loop.
    float lowest = 8.0f;
    float highest = -8.0f;
    for (uint32_t r = 0; r < H; ++r)
        SharpRow(edges.Row(r), lowest, highest, W, -1.0f / sigma);
    for (uint32_t r = 0; r < H; ++r)
        StretchRow(edges.Row(r), W, lowest, 1.0f / highest);
}

// A weighted mean over the whole row, in place. The backward pass stores weighted sums and weight
// totals in buffer, which holds 2n floats; the forward pass keeps its own running pair and
// divides. With p = 0.5 and weights of 1, {0, 6} becomes {2, 4}. A weight of 0 restarts both sums
// at that sample, so nothing beyond it gets through.
void IIRLeftRight(float* x, const float* w, uint32_t n, float* buffer, float p)
{
    float* sb = buffer;
    float* nb = buffer + n;
    sb[n - 1] = x[n - 1];
    nb[n - 1] = 1.0f;
    for (uint32_t i = n - 1; i-- > 0;) {
        sb[i] = x[i] + p * w[i] * sb[i + 1];
        nb[i] = 1.0f + p * w[i] * nb[i + 1];
    }
    const float inverse_p = 1.0f / p;
    float sf = 0.0f;
    float nf = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const float xi = x[i];
        float numerator = xi * inverse_p;
        float denominator = inverse_p;
        if (i > 0) {
            numerator += sf;
            denominator += nf;
        }
        if (i + 1 < n) {
            numerator += sb[i + 1];
            denominator += nb[i + 1];
        }
        // Updated after the numerator is formed, so sf covers only samples left of i there. It
        // uses the saved xi because x[i] is about to be overwritten.
        sf = i == 0 ? xi : xi + p * w[i] * sf;
        nf = i == 0 ? 1.0f : 1.0f + p * w[i] * nf;
        x[i] = numerator / denominator;
    }
}

// The same filter down the columns, 16 at a time so that memory is walked row by row. The buffer
// holds 2 x 16 x H floats, and a narrower last block keeps the spacing of 16.
void IIRTopBottom(Plane& x, const Plane& weights, float* buffer, float p)
{
    const uint32_t H = x.height;
    const float inverse_p = 1.0f / p;
    for (uint32_t c0 = 0; c0 < x.width; c0 += kColumnBlock) {
        const uint32_t count = std::min(kColumnBlock, x.width - c0);
        float* sb = buffer;
        float* nb = buffer + static_cast<size_t>(H) * kColumnBlock;
        for (uint32_t k = 0; k < count; ++k) {
            sb[static_cast<size_t>(H - 1) * kColumnBlock + k] = x.Row(H - 1)[c0 + k];
            nb[static_cast<size_t>(H - 1) * kColumnBlock + k] = 1.0f;
        }
        for (uint32_t r = H - 1; r-- > 0;) {
            const float* xr = x.Row(r) + c0;
            const float* wr = weights.Row(r) + c0;
            for (uint32_t k = 0; k < count; ++k) {
                sb[r * kColumnBlock + k] = xr[k] + p * wr[k] * sb[(r + 1) * kColumnBlock + k];
                nb[r * kColumnBlock + k] = 1.0f + p * wr[k] * nb[(r + 1) * kColumnBlock + k];
            }
        }
        float sf[kColumnBlock];
        float nf[kColumnBlock];
        for (uint32_t r = 0; r < H; ++r) {
            float* xr = x.Row(r) + c0;
            const float* wr = weights.Row(r) + c0;
            for (uint32_t k = 0; k < count; ++k) {
                const float xi = xr[k];
                float numerator = xi * inverse_p;
                float denominator = inverse_p;
                if (r > 0) {
                    numerator += sf[k];
                    denominator += nf[k];
                }
                if (r + 1 < H) {
                    numerator += sb[(r + 1) * kColumnBlock + k];
                    denominator += nb[(r + 1) * kColumnBlock + k];
                }
                sf[k] = r == 0 ? xi : xi + p * wr[k] * sf[k];
                nf[k] = r == 0 ? 1.0f : 1.0f + p * wr[k] * nf[k];
                xr[k] = numerator / denominator;
            }
        }
    }
}

// The vertical pass works on the horizontal result. Both share work, which must hold the larger of
// 2 x width and 32 x height floats.
void IIREdges(Plane& plane, const Plane& weights, float* work, float p_h, float p_v)
{
    for (uint32_t r = 0; r < plane.height; ++r)
        IIRLeftRight(plane.Row(r), weights.Row(r), plane.width, work, p_h);
    IIRTopBottom(plane, weights, work, p_v);
}

void LocalMeanNoHalo(Plane& plane, const Plane& weights, float* work, float s)
{
    // Eight scales fall geometrically from s, alternating horizontal and vertical. For s = 0.256
    // the ratio is 2: the rounds use 0.256 and 0.128, then 0.064 and 0.032, and so on to 0.004 and
    // 0.002, the last raised to 0.002875. s must be above 0.
    const auto ratio = static_cast<float>(std::exp((std::log(static_cast<double>(s)) - kLogSmallestScale) / 7.0));
    for (int k = 0; k < 4; ++k) {
        const float s_h = std::max(s / std::pow(ratio, static_cast<float>(2 * k)), kScaleFloor);
        const float s_v = std::max(s / std::pow(ratio, static_cast<float>(2 * k + 1)), kScaleFloor);
        const float p_h = CascadeCoefficient(s_h, plane.width, plane.height);
        const float p_v = CascadeCoefficient(s_v, plane.width, plane.height);
        for (uint32_t r = 0; r < plane.height; ++r)
            IIRLeftRight(plane.Row(r), weights.Row(r), plane.width, work, p_h);
        IIRTopBottom(plane, weights, work, p_v);
    }
}

void EdgesPrecomputation(State& state)
{
    Plane edges = state.pool; // the edge map needs memory; work has none
    // Must run before the smoothing: it supplies the weights and leaves lum in logarithms, which
    // is what IIREdges then averages.
    ComputeEdges(state, state.lum, edges, state.scratch.data, 1.5f);
    const uint32_t W = state.lum.width;
    const uint32_t H = state.lum.height;
    const float p_h = ComputeParameter(W, W, 3.0f / (static_cast<float>(W) * 2.0f));
    const float p_v = ComputeParameter(H, H, 3.0f / (static_cast<float>(H) * 2.0f));
    IIREdges(state.lum, edges, state.scratch.data, p_h, p_v);
}

float GbilatMN(float sigma, const float* window)
{
    static constexpr float kKernel[9] = {1 / 16.0f, 2 / 16.0f, 1 / 16.0f, 2 / 16.0f, 4 / 16.0f,
                                         2 / 16.0f, 1 / 16.0f, 2 / 16.0f, 1 / 16.0f};
    const float c = window[4];
    float sum = 0.0f;
    float weight_sum = 0.0f;
    for (int j = 0; j < 9; ++j) {
        // A neighbour equal to the centre keeps its full kernel weight, and one that differs by
        // sigma keeps about 0.24 of it. For finite samples and a sigma above 0 the centre always
        // adds 4/16, so the divisor cannot be 0.
        const float w = kKernel[j] * (1.0f + std::tanh(-std::fabs(c - window[j]) / sigma));
        sum += w * window[j];
        weight_sum += w;
    }
    return sum / weight_sum;
}

// Filters in place from top to bottom. The row below is still unfiltered when read, but the
// current row and the one above need copies, for which work holds two strides.
void Gbilat(Plane& plane, float* work, float sigma)
{
    const uint32_t W = plane.width;
    const uint32_t H = plane.height;
    float* previous = work;         // unfiltered row above
    float* current = work + plane.stride; // unfiltered row being filtered
    // Positions outside the plane count as samples of value 0; they are not left out of the mean.
    auto at = [&](const float* row, int64_t i) { return row == nullptr || i < 0 || i >= W ? 0.0f : row[i]; };
    const auto column = [](uint32_t i) { return static_cast<int64_t>(i); };
    for (uint32_t r = 0; r < H; ++r) {
        std::memcpy(current, plane.Row(r), sizeof(float) * W);
        const float* above = r > 0 ? previous : nullptr;
        const float* below = r + 1 < H ? plane.Row(r + 1) : nullptr;
        float* out = plane.Row(r);
        for (uint32_t i = 0; i < W; ++i) {
            const int64_t x = column(i);
            const float window[9] = {at(above, x - 1),   at(above, x),   at(above, x + 1),
                                     at(current, x - 1), current[i],     at(current, x + 1),
                                     at(below, x - 1),   at(below, x),   at(below, x + 1)};
            out[i] = GbilatMN(sigma, window);
        }
        // The unfiltered copy of this row becomes the row above for the next one.
        std::swap(previous, current);
    }
}

} // namespace dravik
