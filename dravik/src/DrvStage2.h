#pragma once
// Stage 2: turns the z-scores of stage 1 into the gain map. The scores are
// clipped at stage 1's level and reduced to quarter size, lower and upper
// envelopes are found on min/max pyramids, and both are expanded back to
// full size row by row and combined with the scores and the log luminance
// into a tanh-limited change of log luminance, stored as a linear gain.

#include "DrvState.h"

#include <cstdint>

namespace dravik {

struct GainConstants {
    float ln_inverse_snr; // ln(1 / SNR): the darkest target
    float k;              // ComputeLimitChangeParam
};

[[nodiscard]] GainConstants ComputeGainConstants(int32_t snr);

// The gain formula for one row, followed by the ratio: gain = exp(out - F).
void FinalLoop(const float* lower, const float* upper, float* z_to_gain, const float* log_lum, uint32_t n,
               const GainConstants& constants);

// The levels of the envelope recursion on a top plane: each the half-size
// child of the one before, down to a single row or column. The first child
// lives in `second_host`, the others in their parents' spare rows.
struct EnvelopeChain {
    static constexpr uint32_t kMaxLevels = 40;
    Plane levels[kMaxLevels];
    uint32_t count = 0; // levels[0] is the top plane
    bool fits = true;   // every level found room for all its rows
};
void BuildEnvelopeChain(EnvelopeChain& chain, const Plane& top, const Plane& second_host);

// The envelope recursion (mode 0 minimum, 1 maximum) on a chain built for its top plane.
void Lwg(EnvelopeChain& chain, const WorkerPool& pool, int32_t mode, int32_t adapt, float a, float b);

// Whether every pyramid and envelope level of an image fits the memory of
// the state's quarter planes (checked when an image is framed).
[[nodiscard]] bool Stage2LayoutFits(const State& state);

// gain: z-scores in, gain map out. level: stage 1's 99.9 % level.
void Stage2(State& state, float level);

} // namespace dravik
