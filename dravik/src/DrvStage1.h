#pragma once
// Stage 1: log luminance with a noise floor, local mean and standard
// deviation from separable recursive filters mixed with the image-wide
// values, a soft-clipped local z-score of every sample, and the level above
// which 0.1 % of the scores lie.

#include "DrvState.h"

#include <cstdint>

namespace dravik {

struct Stage1Result {
    float level;  // the 99.9 % level of the z-scores
    bool uniform; // every log luminance is the same: no local contrast to work with
};

// lum (linear) -> log luminance; gain -> z-scores; pool -> the local
// deviations of the last strip of rows (of every row when the image is one
// strip).
[[nodiscard]] Stage1Result Stage1(State& state);
// The same planes, histogram and level with each step of the second and
// third passes run over every row before the next step starts; the work
// plane stays untouched.
[[nodiscard]] Stage1Result Stage1_Edges(State& state);

// The variant that the use_edges entry selects.
using Stage1Function = Stage1Result (*)(State& state);
[[nodiscard]] Stage1Function Stage1For(const ParamTable& params);

// Row operations of the stage.
[[nodiscard]] float ComputeParameter(uint32_t width, uint32_t height, float scale);
void Lin2Log(float* row, uint32_t n, float floor);
[[nodiscard]] float AverageRow(const float* row, uint32_t n, float divisor);
// Two-sided horizontal recursive filter of `count` rows at once (up to 8):
// dst[0] = src[0], dst[i] = q src[i] + p dst[i-1], then right to left in place.
void HorizontalFilterRows(const float* const* src, float* const* dst, uint32_t count, uint32_t n, float p, float q);
// One row of the z-score: deviation row in, z' out.
void ZScoreSigmoid(const float* log_lum, float* deviation, const float* deviation_sd, uint32_t n);
void QuantilePopulateBins(const float* row, uint32_t n, uint32_t* histogram);
[[nodiscard]] float EstimateQuantile(const uint32_t* histogram, uint32_t width, uint32_t height);

} // namespace dravik
