/*
 * Turns the scores in state.gain into gain factors, using a lower and an upper envelope computed
 * at reduced size. The scores are downsampled into quarter_a and copied to quarter_b; each heads a
 * pyramid whose smallest level is also the top of an envelope chain. Lwg filters the chains, the
 * results are upsampled back into the two quarter planes, and Reconstruct expands those row by row
 * while FinalLoop overwrites the scores. Stage2 does not test whether its buffers fit, so
 * Stage2LayoutFits must have returned true for the same state.
 */
#include "DrvStage2.h"

#include "DrvParallel.h"
#include "DrvPyramid.h"
#include "DrvVectorMath.h"

#include <algorithm>
#include <cmath>

namespace dravik {

namespace {

constexpr uint32_t kMaxPyramid = 5;

// A NaN in x fails the comparison and y is returned. FinalLoop relies on this in Min(E, 0.0f);
// with the arguments swapped the NaN would get through.
inline float Min(float x, float y)
{
    return x < y ? x : y;
}

inline float Max(float x, float y)
{
    return x > y ? x : y;
}

struct Pyramid {
    Plane levels[kMaxPyramid];
    uint32_t count = 0;
    bool fits = true;
};

void BuildPyramid(Pyramid& pyramid, const Plane& base, int32_t extra_levels)
{
    pyramid.levels[0] = base;
    pyramid.count = 1;
    for (int32_t i = 0; i < extra_levels && pyramid.count < kMaxPyramid; ++i) {
        Plane& parent = pyramid.levels[pyramid.count - 1];
        // The call stands before the && so that it still runs after an earlier level failed; one
        // failure keeps fits false.
        pyramid.fits = NextRecursiveBuffer(pyramid.levels[pyramid.count], parent, parent) && pyramid.fits;
        ++pyramid.count;
    }
}

struct Layout {
    Pyramid lower;
    Pyramid upper;
    EnvelopeChain lower_chain;
    EnvelopeChain upper_chain;
    bool Fits() const { return lower.fits && upper.fits && lower_chain.fits && upper_chain.fits; }
};

void BuildLayout(Layout& layout, const State& state)
{
    BuildPyramid(layout.lower, state.quarter_a, state.params.integer_b.value);
    BuildPyramid(layout.upper, state.quarter_b, state.params.integer_c.value);
    // Each chain starts at the smallest level of its pyramid, so filtering the chain changes the
    // level that Stage2 later upsamples. Both chains name quarter_c as the host of their second
    // level; Stage2 finishes the lower chain before it starts the upper one.
    BuildEnvelopeChain(layout.lower_chain, layout.lower.levels[layout.lower.count - 1], state.quarter_c);
    BuildEnvelopeChain(layout.upper_chain, layout.upper.levels[layout.upper.count - 1], state.quarter_c);
}

// Rows of the half-size level of an envelope, expanded from quarter size.
struct HalfRows {
    Expansion<PlaneRows>* half;
    uint32_t width;
    const float* operator()(uint32_t j, float* temp) const
    {
        half->Row(j, ExpansionEdge::kUpsample, temp, width);
        return temp;
    }
};

// Full-size rows of an envelope: the quarter level expanded to 2q rows, and
// that level expanded to 4q rows, both on demand, so that no full-size
// envelope is ever stored.
struct EnvelopeRows {
    // half must be declared before full, which keeps a pointer to it. That pointer also means a
    // copied or moved object would still refer to the half of its source.
    Expansion<PlaneRows> half;
    Expansion<HalfRows> full;
    EnvelopeRows(const Plane& quarter, Arena& arena)
        : half(PlaneRows{&quarter}, quarter.height, quarter.width, arena),
          full(HalfRows{&half, 2 * quarter.width}, 2 * quarter.height, 2 * quarter.width, arena)
    {
    }
};

// The gain map, in bands of rows; each band expands its own envelope rows.
void Reconstruct(State& state, const Plane& lower, const Plane& upper, const GainConstants& constants)
{
    Plane& gain = state.gain;
    const Plane& lum = state.lum;
    const WorkerPool pool = WorkersOf(state);
    ParallelFor(pool.crew, gain.height, 16, [&](size_t begin, size_t end, uint32_t worker) {
        Arena arena = pool.ArenaOf(worker);
        EnvelopeRows lo(lower, arena);
        EnvelopeRows hi(upper, arena);
        float* lo_row = arena.Take(gain.stride);
        float* hi_row = arena.Take(gain.stride);
        for (size_t y = begin; y < end; ++y) {
            const auto r = static_cast<uint32_t>(y);
            lo.full.Row(r, ExpansionEdge::kUpsample, lo_row, gain.width);
            hi.full.Row(r, ExpansionEdge::kUpsample, hi_row, gain.width);
            // Overwriting the scores in place is possible because both envelopes were already
            // derived from them and each row's scores are read only here.
            FinalLoop(lo_row, hi_row, gain.Row(r), lum.Row(r), gain.width, constants);
        }
    });
}

} // namespace

GainConstants ComputeGainConstants(int32_t snr)
{
    const auto ln = [](double x) { return static_cast<float>(std::log(x)); };
    const float ln_inverse = ln(1.0 / static_cast<double>(snr));
    const float s = Max(static_cast<float>(snr), 3300.0f);
    float t = (ln(s) - 8.0f) * 0.2f;
    t = Max(t, 0.0f);
    t = Min(t, 0.999999f);
    // v runs from about 0.102 at the 3300 floor to 0.2 as t nears 1. For snr = 3300, ln(s) is
    // 8.10, t is 0.020 and k is about 9.36. snr must be positive for the logarithms.
    const float v = 0.2f * t + (0.999999f - t) * 0.1f;
    const float k = ln(s) + ln(static_cast<double>(snr)) + ln(static_cast<double>(v * v * v));
    return {ln_inverse, k};
}

DRAVIK_VECTOR_CLONES void FinalLoop(const float* lower, const float* upper, float* z_to_gain, const float* log_lum, uint32_t n,
               const GainConstants& constants)
{
    for (uint32_t i = 0; i < n; ++i) {
        const float A = ExpF(lower[i]);
        const float Y = ExpF(z_to_gain[i]);
        const float m = Min(A, Y);
        // The eighth root of exp(8 upper) is exp(upper), so D is the distance between the
        // envelopes, the upper one capped at 1. E is then the log of the score's relative
        // position: A = 0.2, an upper value of 0.8 and Y = 0.5 give ln(0.3 / 0.6), about -0.69.
        const float D = Min(PowF(ExpF(8.0f * upper[i]), 0.125f), 1.0f) - A;
        float E = LogF(Y - m) - LogF(D);
        // E ends in [ln(1 / SNR), 0] (a NaN becomes 0): the SNR is at least 2,
        // so E needs no second clip at 0 below.
        E = Min(E, 0.0f);
        E = Max(E, constants.ln_inverse_snr);
        const float F = log_lum[i];
        const float G = constants.k + F;
        const float H = F < 0.0f ? -F : F;
        // W limits how far the output may move from F. Each bound is linear at first and quadratic
        // above G = 7 or H = 1.65; H = 3.3 gives 3.3 x 2 x 1.65 = 10.89. The bounds shrink to 0 at
        // F = -k and F = 0, so the gain tends to 1 there, and the floor on the next line avoids
        // dividing by zero.
        float W = Min(G * Max(G * 0.142857f, 1.0f) * 1.65f, H * Max(H * 0.6060606f, 1.0f) * 1.65f);
        W = Max(W, 0.000001f);
        const float out = F + W * TanhF((E - F) / W);
        z_to_gain[i] = ExpF(out - F);
    }
}

void BuildEnvelopeChain(EnvelopeChain& chain, const Plane& top, const Plane& second_host)
{
    chain.levels[0] = top;
    chain.count = 1;
    chain.fits = true;
    while (chain.count < EnvelopeChain::kMaxLevels) {
        const Plane& x = chain.levels[chain.count - 1];
        if (x.width < 2 || x.height < 2)
            return;
        // Only the second level uses the separate host; deeper levels use their own parent.
        const Plane& host = chain.count == 1 ? second_host : x;
        chain.fits = NextRecursiveBuffer(chain.levels[chain.count], x, host) && chain.fits;
        ++chain.count;
    }
    // Filling every slot before the size test ends the loop counts as not fitting.
    chain.fits = false;
}

void Lwg(EnvelopeChain& chain, const WorkerPool& pool, int32_t mode, int32_t adapt, float a, float b)
{
    const uint32_t bottom = chain.count - 1;
    for (uint32_t k = 0; k < bottom; ++k)
        ExtremumPadDownsample(chain.levels[k], chain.levels[k + 1], pool, mode);
    Plane& last = chain.levels[bottom];
    // The smallest level can still be a strip, being below 2 samples in just one direction, so its
    // extremum is searched for over the whole level before the way back up.
    last.Row(0)[0] = mode == kMinimum ? FindMinimum(last) : FindMaximum(last);
    for (uint32_t k = bottom; k-- > 0;)
        UpsampleInterpolate(a, b, chain.levels[k + 1], chain.levels[k], pool, adapt);
}

bool Stage2LayoutFits(const State& state)
{
    Layout layout;
    BuildLayout(layout, state);
    return layout.Fits();
}

void Stage2(State& state, float level)
{
    const ParamTable& params = state.params;
    const WorkerPool pool = WorkersOf(state);
    Downsample2x(state.gain, state.quarter_a, level, pool);
    Copy(state.quarter_a, state.quarter_b, pool.crew);

    Layout layout;
    BuildLayout(layout, state);
    // Both pyramids must be filled down to their smallest level first, since that is where the
    // chains begin.
    for (Pyramid* pyramid : {&layout.lower, &layout.upper})
        for (uint32_t i = 0; i + 1 < pyramid->count; ++i)
            Downsample(pyramid->levels[i], pyramid->levels[i + 1], pool);

    const float a_lo = params.stage2_weight_b.value;
    Lwg(layout.lower_chain, pool, kMinimum, 0, a_lo, 1.0f - a_lo);

    Plane& top = layout.upper_chain.levels[0];
    const float a_max = params.stage2_weight_a.value;
    const float a_min = params.stage2_weight_c.value;
    Lwg(layout.upper_chain, pool, kMaximum, params.stage2_mode, a_max, 1.0f - a_max);
    const float m1 = AverageExpLog(top);
    // The minimum pass works on what the maximum pass left in top, so m1 has to be taken before
    // it. Adding m1 - m2 afterwards offsets the change in level: m1 = -0.5 and m2 = -0.8 raise top
    // by 0.3.
    Lwg(layout.upper_chain, pool, kMinimum, params.stage2_mode, a_min, 1.0f - a_min);
    const float m2 = AverageExpLog(top);
    Add(m1 - m2, top);

    for (Pyramid* pyramid : {&layout.lower, &layout.upper})
        for (uint32_t k = pyramid->count - 1; k >= 1; --k)
            Upsample(pyramid->levels[k], pyramid->levels[k - 1], pool);

    Reconstruct(state, state.quarter_a, state.quarter_b, ComputeGainConstants(params.snr.value));
}

} // namespace dravik
