#pragma once
// Edge-aware smoothing of a log-luminance plane: an edge map from
// luminance gradients turned into edge-stopping weights, recursive filters
// whose feedback those weights cut at edges (one scale, or a cascade of
// eight shrinking scales), and a 3 x 3 bilateral filter. Processing does
// not use them; they serve callers of the library's internals.

#include "DrvState.h"

#include <cstdint>

namespace dravik {

// Steps of the edge map: source rows to log luminance in place, gradient
// magnitudes into `edges`, then weights in [0, 1]. `work` holds three rows
// of the edge plane's stride. A flat source has no edges: every weight is 1.
void ComputeEdges(const State& state, Plane& source, Plane& edges, float* work, float gain);

// The edge map of lum with gain 1.5, in the pool's memory (the work plane
// has none of its own), then lum smoothed along the edges.
void EdgesPrecomputation(State& state);

// Weighted two-sided recursive smoothing along a row (n >= 2), normalised
// by the same recursion on ones; `buffer` holds 2n floats.
void IIRLeftRight(float* x, const float* w, uint32_t n, float* buffer, float p);
// The same along every column, in blocks of 16 columns; `buffer` holds 32 x height floats.
void IIRTopBottom(Plane& x, const Plane& weights, float* buffer, float p);
void IIREdges(Plane& plane, const Plane& weights, float* work, float p_h, float p_v);
// Eight passes, alternately along rows and columns, at scales shrinking from s towards 0.002.
void LocalMeanNoHalo(Plane& plane, const Plane& weights, float* work, float s);

// Row operations of the edge map.
void ComputeAA1row(const float* in, float* out, uint32_t n, float floor);
void ColourGradientRow(const float* above, const float* centre, const float* below, float* out, double& mean,
                       uint32_t n, uint32_t pad);
void SharpRow(float* row, float& lowest, float& highest, uint32_t n, float gain);
void StretchRow(float* row, uint32_t n, float offset, float scale);

// 3 x 3 bilateral filter: the value of a window's centre (row by row, centre at 4).
[[nodiscard]] float GbilatMN(float sigma, const float* window);
// The whole plane in place; neighbours outside count as 0. `work` holds two rows.
void Gbilat(Plane& plane, float* work, float sigma);

} // namespace dravik
