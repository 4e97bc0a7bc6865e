#include "DrvStage1.h"

#include "DrvParallel.h"
#include "DrvVectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dravik {

namespace {

constexpr float kC0 = 0.999999f;
constexpr float kUpperClamp = 1.4f;
constexpr float kSlope = -0.75f;
constexpr float kLowerClamp = 0.7f;
constexpr float kExponent = 1.24f;
// |z| beyond this has no bin after the soft clip (z' = z - z|z| / 16 peaks at 8).
constexpr float kZLimit = 8.0f;
constexpr uint32_t kRowGroup = 8;      // rows filtered together
constexpr uint32_t kColumnGroup = 16;  // columns per unit of a vertical band
constexpr size_t kMinRowBand = 16;

// Applies fn(rows...) to groups of up to 8 consecutive rows of a band.
template <typename Fn>
void ForRowGroups(size_t begin, size_t end, Fn&& fn)
{
    for (size_t y = begin; y < end; y += kRowGroup)
        fn(static_cast<uint32_t>(y), static_cast<uint32_t>(std::min<size_t>(kRowGroup, end - y)));
}

// Runs a vertical recursive filter over column bands: each column is
// independent, so any split gives the same planes.
template <typename Fn>
void ForColumnBands(const State& state, uint32_t width, Fn&& fn)
{
    const size_t groups = (width + kColumnGroup - 1) / kColumnGroup;
    ParallelFor(state.workers, groups, 4, [&](size_t begin, size_t end, uint32_t) {
        fn(static_cast<uint32_t>(begin * kColumnGroup), static_cast<uint32_t>(std::min<size_t>(end * kColumnGroup, width)));
    });
}

// Y[r] = p Y[from] + q Y[r] for the columns [x0, x1).
void VerticalUpdate(float* row, const float* from, uint32_t x0, uint32_t x1, float p, float q)
{
    for (uint32_t i = x0; i < x1; ++i)
        row[i] = p * from[i] + q * row[i];
}

void FilterDownward(const State& state, const Plane& plane, uint32_t first, float p, float q)
{
    ForColumnBands(state, plane.width, [&](uint32_t x0, uint32_t x1) {
        for (uint32_t r = first; r < plane.height; ++r)
            VerticalUpdate(plane.Row(r), plane.Row(r - 1), x0, x1, p, q);
    });
}

// For r from `last` down to 0: row r updated from row r + 1.
void FilterUpward(const State& state, const Plane& plane, uint32_t last, float p, float q)
{
    ForColumnBands(state, plane.width, [&](uint32_t x0, uint32_t x1) {
        for (uint32_t r = last + 1; r-- > 0;)
            VerticalUpdate(plane.Row(r), plane.Row(r + 1), x0, x1, p, q);
    });
}

} // namespace

float ComputeParameter(uint32_t width, uint32_t height, float scale)
{
    const auto sum = static_cast<float>(width + height);
    const float extent = sum * 0.25f * scale;
    return 1.0f / static_cast<float>(std::exp(std::log(2.0) / static_cast<double>(extent)));
}

DRAVIK_VECTOR_CLONES void Lin2Log(float* row, uint32_t n, float floor)
{
    for (uint32_t i = 0; i < n; ++i)
        row[i] = LogF(row[i] > floor ? row[i] : floor);
}

float AverageRow(const float* row, uint32_t n, float divisor)
{
    double sum = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        sum += row[i];
    return static_cast<float>(sum / divisor);
}

namespace {

// The filter on exactly N rows in lockstep: N independent recursions keep
// the pipeline busy where one row alone waits on its previous sample.
template <uint32_t N>
void FilterRowsInLockstep(const float* const* src, float* const* dst, uint32_t n, float p, float q)
{
    float previous[N];
    for (uint32_t k = 0; k < N; ++k)
        previous[k] = dst[k][0] = src[k][0];
    for (uint32_t i = 1; i < n; ++i)
        for (uint32_t k = 0; k < N; ++k)
            previous[k] = dst[k][i] = q * src[k][i] + p * previous[k];
    for (uint32_t i = n - 1; i-- > 0;)
        for (uint32_t k = 0; k < N; ++k)
            previous[k] = dst[k][i] = p * previous[k] + q * dst[k][i];
}

} // namespace

void HorizontalFilterRows(const float* const* src, float* const* dst, uint32_t count, uint32_t n, float p, float q)
{
    uint32_t k = 0;
    for (; k + 4 <= count; k += 4)
        FilterRowsInLockstep<4>(src + k, dst + k, n, p, q);
    for (; k < count; ++k)
        FilterRowsInLockstep<1>(src + k, dst + k, n, p, q);
}

DRAVIK_VECTOR_CLONES void ZScoreSigmoid(const float* log_lum, float* deviation, const float* deviation_sd, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        const float s = deviation_sd[i];
        float t = s > kC0 ? s : kC0;
        t = t < kUpperClamp ? t : kUpperClamp;
        t = (t - kC0) * kSlope * ExpF(log_lum[i]) + kC0;
        t = t > kLowerClamp ? t : kLowerClamp;
        t = t < kC0 ? t : kC0;
        t = PowF(t, kExponent);
        float z = deviation[i] / (t * s);
        // A zero deviation over a zero spread (0/0) or an overflow has no score.
        uint32_t bits;
        std::memcpy(&bits, &z, sizeof bits);
        z = (bits & 0x7F800000u) != 0x7F800000u ? z : 0.0f;
        z = z < -kZLimit ? -kZLimit : z;
        z = z > kZLimit ? kZLimit : z;
        const float sign = z > 0.0f ? 1.0f : -1.0f;
        deviation[i] = z - 0.25f * z * 0.25f * sign * z;
    }
}

void QuantilePopulateBins(const float* row, uint32_t n, uint32_t* histogram)
{
    for (uint32_t i = 0; i < n; ++i) {
        const float scaled = (row[i] + 4.0f) * 125.0f;
        // Clamped to the histogram: the top score (z' = 4) and anything
        // non-finite would index outside it.
        int32_t bin = std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, 0.0f, 999.0f)) : 0;
        histogram[bin] += 1;
    }
}

float EstimateQuantile(const uint32_t* histogram, uint32_t width, uint32_t height)
{
    const float n = std::max(1.0f, static_cast<float>(height) * static_cast<float>(width) * (1.0f - 0.999f));
    float sum = 0.0f;
    int32_t k = kHistogramBins - 1;
    for (; k > 0; --k) {
        sum += static_cast<float>(histogram[k]);
        if (sum >= n)
            break;
    }
    return 0.008f * static_cast<float>(k - 1) - 4.0f;
}

Stage1Result Stage1(State& state)
{
    Plane& A = state.lum;
    Plane& B = state.gain;
    Plane& C = state.pool;
    const ParamTable& params = state.params;
    const uint32_t W = A.width;
    const uint32_t H = A.height;

    const float floor = 1.0f / static_cast<float>(params.snr.value);
    const float p_m = ComputeParameter(W, H, params.mean_scale.value);
    const float q_m = 1.0f - p_m;
    const float p_v = ComputeParameter(W, H, params.variance_scale.value);
    const float q_v = 1.0f - p_v;
    const float g = params.global_share.value;
    const float k = params.filtered_share.value;
    const float a = (1.0f - g) * k;
    const float b = 1.0f - k;
    const float kg = k * g;

    auto* histogram = reinterpret_cast<uint32_t*>(state.scratch.data);
    float* row_means = state.scratch.data + kHistogramBins * (kMaxWorkers + 1);
    float band_min[kMaxWorkers];
    float band_max[kMaxWorkers];
    std::fill(band_min, band_min + kMaxWorkers, INFINITY);
    std::fill(band_max, band_max + kMaxWorkers, -INFINITY);

    // Pass 1: log luminance, row means, horizontal mean filter.
    ParallelFor(state.workers, H, kMinRowBand, [&](size_t begin, size_t end, uint32_t worker) {
        ForRowGroups(begin, end, [&](uint32_t y, uint32_t count) {
            const float* src[kRowGroup];
            float* dst[kRowGroup];
            for (uint32_t r = 0; r < count; ++r) {
                float* row = A.Row(y + r);
                Lin2Log(row, W, floor);
                row_means[y + r] = AverageRow(row, W, static_cast<float>(W));
                float lowest = band_min[worker];
                float highest = band_max[worker];
                for (uint32_t i = 0; i < W; ++i) {
                    lowest = row[i] < lowest ? row[i] : lowest;
                    highest = row[i] > highest ? row[i] : highest;
                }
                band_min[worker] = lowest;
                band_max[worker] = highest;
                src[r] = row;
                dst[r] = B.Row(y + r);
            }
            HorizontalFilterRows(src, dst, count, W, p_m, q_m);
        });
    });
    const float lowest = *std::min_element(band_min, band_min + kMaxWorkers);
    const float highest = *std::max_element(band_max, band_max + kMaxWorkers);
    if (!(lowest < highest))
        return {0.0f, true};

    double mean_acc = 0.0;
    for (uint32_t r = 0; r < H; ++r)
        mean_acc += row_means[r];
    const float c_m = static_cast<float>(mean_acc / H * kg);
    FilterDownward(state, B, 1, p_m, q_m);

    // Pass 2: finish the mean upward, local mean, deviation, its square
    // filtered horizontally, then the variance filter upward.
    FilterUpward(state, B, H - 2, p_m, q_m);
    ParallelFor(state.workers, H, kMinRowBand, [&](size_t begin, size_t end, uint32_t) {
        ForRowGroups(begin, end, [&](uint32_t y, uint32_t count) {
            const float* src[kRowGroup];
            float* dst[kRowGroup];
            for (uint32_t r = 0; r < count; ++r) {
                const float* lum = A.Row(y + r);
                float* mean = B.Row(y + r);
                float* square = C.Row(y + r);
                for (uint32_t i = 0; i < W; ++i) {
                    const float local = a * mean[i] + c_m + b * lum[i];
                    const float d = lum[i] - local;
                    mean[i] = d;
                    square[i] = d * d;
                }
                row_means[y + r] = AverageRow(square, W, static_cast<float>(W));
                src[r] = square;
                dst[r] = square;
            }
            HorizontalFilterRows(src, dst, count, W, p_v, q_v);
        });
    });
    double variance_acc = 0.0;
    for (uint32_t r = H; r-- > 0;)
        variance_acc += row_means[r];
    const auto c_v = static_cast<float>(static_cast<double>(kg) * (variance_acc / H));
    if (!(c_v > 0.0f))
        return {0.0f, true};
    FilterUpward(state, C, H - 2, p_v, q_v);

    // Pass 3: the variance filter downward, standard deviation, z-score, histogram.
    FilterDownward(state, C, 1, p_v, q_v);
    std::memset(histogram, 0, sizeof(uint32_t) * kHistogramBins * (kMaxWorkers + 1));
    ParallelFor(state.workers, H, kMinRowBand, [&](size_t begin, size_t end, uint32_t worker) {
        uint32_t* band_histogram = histogram + kHistogramBins * (worker + 1);
        for (size_t y = begin; y < end; ++y) {
            const float* lum = A.Row(static_cast<uint32_t>(y));
            float* deviation = B.Row(static_cast<uint32_t>(y));
            float* sd = C.Row(static_cast<uint32_t>(y));
            for (uint32_t i = 0; i < W; ++i) {
                const float d = deviation[i];
                sd[i] = std::sqrt(a * sd[i] + c_v + b * d * d);
            }
            ZScoreSigmoid(lum, deviation, sd, W);
            QuantilePopulateBins(deviation, W, band_histogram);
        }
    });
    for (uint32_t w = 0; w < kMaxWorkers; ++w)
        for (uint32_t bin = 0; bin < kHistogramBins; ++bin)
            histogram[bin] += histogram[kHistogramBins * (w + 1) + bin];
    return {EstimateQuantile(histogram, W, H), false};
}

} // namespace dravik
