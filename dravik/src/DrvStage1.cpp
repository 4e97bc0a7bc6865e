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
    ParallelFor(CrewOf(state), groups, 4, [&](size_t begin, size_t end, uint32_t) {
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

namespace {

// The planes, constants and image-wide values of one run of the stage, and
// its steps on single rows. Every step works on whole rows and reads only
// rows that earlier steps finished, so any split of the rows gives the same
// planes.
class Stage1Run {
public:
    explicit Stage1Run(State& state)
        : state_(state), A_(state.lum), B_(state.gain), C_(state.pool), W_(A_.width), H_(A_.height)
    {
        const ParamTable& params = state.params;
        floor_ = 1.0f / static_cast<float>(params.snr.value);
        p_m_ = ComputeParameter(W_, H_, params.mean_scale.value);
        q_m_ = 1.0f - p_m_;
        p_v_ = ComputeParameter(W_, H_, params.variance_scale.value);
        q_v_ = 1.0f - p_v_;
        const float g = params.global_share.value;
        const float k = params.filtered_share.value;
        a_ = (1.0f - g) * k;
        b_ = 1.0f - k;
        kg_ = k * g;
        histogram_ = reinterpret_cast<uint32_t*>(state.scratch.data);
        row_means_ = state.scratch.data + kHistogramBins * (kMaxWorkers + 1);
    }

    // fn(y, worker) for every row of [first, end), on the workers.
    template <typename Fn>
    void ForRowsInBands(uint32_t first, uint32_t end, Fn&& fn) const
    {
        ParallelFor(CrewOf(state_), end - first, kMinRowBand, [&](size_t begin, size_t stop, uint32_t worker) {
            for (size_t y = first + begin; y < first + stop; ++y)
                fn(static_cast<uint32_t>(y), worker);
        });
    }

    template <typename Fn>
    void ForRowsInBands(Fn&& fn) const
    {
        ForRowsInBands(0, H_, fn);
    }

    // A row of the worker's scratch.
    float* WorkerRow(uint32_t worker) const { return WorkersOf(state_).ArenaOf(worker).Take(W_); }

    // Pass 1 and the downward mean filter (steps 1 to 4); false when every
    // log luminance is the same.
    [[nodiscard]] bool LogAndMeanFilter()
    {
        float band_min[kMaxWorkers];
        float band_max[kMaxWorkers];
        std::fill(band_min, band_min + kMaxWorkers, INFINITY);
        std::fill(band_max, band_max + kMaxWorkers, -INFINITY);
        ParallelFor(CrewOf(state_), H_, kMinRowBand, [&](size_t begin, size_t end, uint32_t worker) {
            ForRowGroups(begin, end, [&](uint32_t y, uint32_t count) {
                const float* src[kRowGroup];
                float* dst[kRowGroup];
                for (uint32_t r = 0; r < count; ++r) {
                    float* row = A_.Row(y + r);
                    Lin2Log(row, W_, floor_);
                    row_means_[y + r] = AverageRow(row, W_, static_cast<float>(W_));
                    float lowest = band_min[worker];
                    float highest = band_max[worker];
                    for (uint32_t i = 0; i < W_; ++i) {
                        lowest = row[i] < lowest ? row[i] : lowest;
                        highest = row[i] > highest ? row[i] : highest;
                    }
                    band_min[worker] = lowest;
                    band_max[worker] = highest;
                    src[r] = row;
                    dst[r] = B_.Row(y + r);
                }
                HorizontalFilterRows(src, dst, count, W_, p_m_, q_m_);
            });
        });
        const float lowest = *std::min_element(band_min, band_min + kMaxWorkers);
        const float highest = *std::max_element(band_max, band_max + kMaxWorkers);
        if (!(lowest < highest))
            return false;
        double mean_acc = 0.0;
        for (uint32_t r = 0; r < H_; ++r)
            mean_acc += row_means_[r];
        c_m_ = static_cast<float>(mean_acc / H_ * kg_);
        FilterDownward(state_, B_, 1, p_m_, q_m_);
        return true;
    }

    // Step 5: the mean filter upward, for every row.
    void FinishMeanUpward() const { FilterUpward(state_, B_, H_ - 2, p_m_, q_m_); }

    // Step 6: the filtered mean of a row becomes its local mean.
    void LocalMean(uint32_t y) const
    {
        const float* lum = A_.Row(y);
        float* mean = B_.Row(y);
        for (uint32_t i = 0; i < W_; ++i)
            mean[i] = a_ * mean[i] + c_m_ + b_ * lum[i];
    }

    // Step 7: deviation from the local mean, and the row's mean square
    // (square: a row of room for the squares).
    void Deviation(uint32_t y, float* square) const
    {
        const float* lum = A_.Row(y);
        float* deviation = B_.Row(y);
        for (uint32_t i = 0; i < W_; ++i) {
            const float d = lum[i] - deviation[i];
            deviation[i] = d;
            square[i] = d * d;
        }
        row_means_[y] = AverageRow(square, W_, static_cast<float>(W_));
    }

    // The image variance term; false when no sample deviates.
    [[nodiscard]] bool VarianceTerm()
    {
        double variance_acc = 0.0;
        for (uint32_t r = H_; r-- > 0;)
            variance_acc += row_means_[r];
        c_v_ = static_cast<float>(static_cast<double>(kg_) * (variance_acc / H_));
        if (!(c_v_ > 0.0f))
            return false;
        std::memset(histogram_, 0, sizeof(uint32_t) * kHistogramBins * (kMaxWorkers + 1));
        return true;
    }

    // The squared deviations are filtered up and down the columns (steps 8
    // and 9) one strip of rows at a time, so that no full-size plane holds
    // them: the upward pass, bottom strip first, keeps its values at the
    // top row of each strip; the downward pass recomputes a strip's upward
    // values from the kept row below it and carries its own last row into
    // the next strip. Every sample goes through the same operations, in the
    // same order, as when the whole plane is filtered at once.
    //
    // The pool's rows: [0, strip rows) the strip at hand; then one row a
    // strip boundary, which holds the upward value of the boundary's lower
    // row and, once the strip above is done, that strip's last downward row.
    uint32_t StripRows() const { return std::clamp<uint32_t>(state_.variance_strip_rows, 1, H_); }
    uint32_t StripCount() const { return (H_ + StripRows() - 1) / StripRows(); }
    float* StripRow(uint32_t y, uint32_t first) const { return C_.Row(y - first); }
    float* BoundaryRow(uint32_t strip) const { return C_.Row(StripRows() + strip - 1); }

    // The rows [first, end) of the strip filled with their squared
    // deviations filtered along the row (step 8 along the rows).
    void FilteredSquares(uint32_t first, uint32_t end) const
    {
        ParallelFor(CrewOf(state_), end - first, kMinRowBand, [&](size_t begin, size_t stop, uint32_t) {
            ForRowGroups(first + begin, first + stop, [&](uint32_t y, uint32_t count) {
                float* rows[kRowGroup];
                for (uint32_t r = 0; r < count; ++r) {
                    const float* deviation = B_.Row(y + r);
                    float* square = StripRow(y + r, first);
                    for (uint32_t i = 0; i < W_; ++i)
                        square[i] = deviation[i] * deviation[i];
                    rows[r] = square;
                }
                HorizontalFilterRows(rows, rows, count, W_, p_v_, q_v_);
            });
        });
    }

    // The upward filter over the columns [x0, x1) of a strip's rows.
    void UpwardInStrip(uint32_t strip, uint32_t first, uint32_t end, uint32_t x0, uint32_t x1) const
    {
        for (uint32_t r = end; r-- > first;) {
            if (r + 1 == H_)
                continue;
            const float* below = r + 1 < end ? StripRow(r + 1, first) : BoundaryRow(strip + 1);
            VerticalUpdate(StripRow(r, first), below, x0, x1, p_v_, q_v_);
        }
    }

    // The upward pass over every strip, from the bottom one.
    void UpwardPass() const
    {
        for (uint32_t strip = StripCount(); strip-- > 0;) {
            const uint32_t first = strip * StripRows();
            const uint32_t end = std::min(first + StripRows(), H_);
            FilteredSquares(first, end);
            ForColumnBands(state_, W_, [&](uint32_t x0, uint32_t x1) {
                UpwardInStrip(strip, first, end, x0, x1);
                if (strip > 0)
                    std::memcpy(BoundaryRow(strip) + x0, StripRow(first, first) + x0, sizeof(float) * (x1 - x0));
            });
        }
    }

    // The downward pass of the strip of rows [first, end), which leaves
    // their filtered variance in the strip's rows.
    void DownwardInStrip(uint32_t strip, uint32_t first, uint32_t end) const
    {
        FilteredSquares(first, end);
        ForColumnBands(state_, W_, [&](uint32_t x0, uint32_t x1) {
            UpwardInStrip(strip, first, end, x0, x1);
            for (uint32_t r = first; r < end; ++r) {
                if (r == 0)
                    continue;
                const float* above = r > first ? StripRow(r - 1, first) : BoundaryRow(strip);
                VerticalUpdate(StripRow(r, first), above, x0, x1, p_v_, q_v_);
            }
            if (strip + 1 < StripCount())
                std::memcpy(BoundaryRow(strip + 1) + x0, StripRow(end - 1, first) + x0, sizeof(float) * (x1 - x0));
        });
    }

    // Step 10: the local standard deviation of a row, in place of its
    // filtered variance.
    void StandardDeviation(uint32_t y, float* variance) const
    {
        const float* deviation = B_.Row(y);
        float* sd = variance;
        for (uint32_t i = 0; i < W_; ++i) {
            const float d = deviation[i];
            sd[i] = std::sqrt(a_ * sd[i] + c_v_ + b_ * d * d);
        }
    }

    // Steps 11 and 12: the z-scores of a row, counted in the worker's histogram.
    void Score(uint32_t y, const float* sd, uint32_t worker) const
    {
        float* deviation = B_.Row(y);
        ZScoreSigmoid(A_.Row(y), deviation, sd, W_);
        QuantilePopulateBins(deviation, W_, histogram_ + kHistogramBins * (worker + 1));
    }

    uint32_t Height() const { return H_; }

    [[nodiscard]] float Level() const
    {
        for (uint32_t w = 0; w < kMaxWorkers; ++w)
            for (uint32_t bin = 0; bin < kHistogramBins; ++bin)
                histogram_[bin] += histogram_[kHistogramBins * (w + 1) + bin];
        return EstimateQuantile(histogram_, W_, H_);
    }

private:
    State& state_;
    Plane& A_;
    Plane& B_;
    Plane& C_;
    uint32_t W_;
    uint32_t H_;
    float floor_, p_m_, q_m_, p_v_, q_v_, a_, b_, kg_;
    float c_m_ = 0.0f;
    float c_v_ = 0.0f;
    uint32_t* histogram_;
    float* row_means_;
};

// How the steps of passes 2 and 3 are arranged: all steps of a row while the
// row is at hand, or each step over all rows before the next one starts.
enum class Arrangement { kRowByRow, kStepByStep };

Stage1Result RunStage1(State& state, Arrangement arrangement)
{
    const bool step_by_step = arrangement == Arrangement::kStepByStep;
    Stage1Run run(state);
    if (!run.LogAndMeanFilter())
        return {0.0f, true};

    // Pass 2: local mean and deviation.
    run.FinishMeanUpward();
    if (step_by_step)
        run.ForRowsInBands([&](uint32_t y, uint32_t) { run.LocalMean(y); });
    run.ForRowsInBands([&](uint32_t y, uint32_t worker) {
        if (!step_by_step)
            run.LocalMean(y);
        run.Deviation(y, run.WorkerRow(worker));
    });
    if (!run.VarianceTerm())
        return {0.0f, true};

    // The variance filter, then pass 3 (standard deviation, z-score and
    // histogram), a strip at a time.
    run.UpwardPass();
    for (uint32_t strip = 0; strip < run.StripCount(); ++strip) {
        const uint32_t first = strip * run.StripRows();
        const uint32_t end = std::min(first + run.StripRows(), run.Height());
        run.DownwardInStrip(strip, first, end);
        if (step_by_step)
            run.ForRowsInBands(first, end, [&](uint32_t y, uint32_t) { run.StandardDeviation(y, run.StripRow(y, first)); });
        run.ForRowsInBands(first, end, [&](uint32_t y, uint32_t worker) {
            float* variance = run.StripRow(y, first);
            if (!step_by_step)
                run.StandardDeviation(y, variance);
            run.Score(y, variance, worker);
        });
    }
    return {run.Level(), false};
}

} // namespace

Stage1Result Stage1(State& state)
{
    return RunStage1(state, Arrangement::kRowByRow);
}

Stage1Result Stage1_Edges(State& state)
{
    return RunStage1(state, Arrangement::kStepByStep);
}

Stage1Function Stage1For(const ParamTable& params)
{
    return params.use_edges != 0 ? &Stage1_Edges : &Stage1;
}

} // namespace dravik
