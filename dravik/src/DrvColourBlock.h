#pragma once
// Client pixels to the brightness plane (analysis) and back through the
// gain map (render), and the noise figure of an analysed image.

#include "DrvState.h"
#include "dravik.h"

#include <cstdint>

namespace dravik {

// lum at the block's rows and columns = the largest linear channel of each pixel.
void Colour2LogBlock(const drv_analysis_parameters_t& block, Plane& lum, const Frame& input, const State& state);

// Renders the input block into the output block: every pixel's linear
// channels are multiplied by (gain - 1) x strength + 1 and encoded for the
// output frame. The unused sample of a four-sample pixel is kept.
void ColourBlockRender(const drv_analysis_parameters_t& in, const drv_analysis_parameters_t& out, const Plane& gain,
                       const Frame& input, const Frame& output, float strength, const State& state);

// 1 / the smallest sample above 0, truncated; 0 when no sample is above 0.
[[nodiscard]] int32_t ComputeSNR(const Plane& lum, const State& state);

} // namespace dravik
