#pragma once

#include <cstddef>
#include <cstdint>

// The flat sample loops of clarity and sharpening, built to vectorise
// (and for AVX2 as well as the baseline). Samples are interleaved; a
// pixel's neighbour to the left is step samples back. Results are
// truncate(clamp(v, 0, top) + 0.5) in single precision, bit for bit the
// same as one sample at a time.
namespace KVEffectsKernels {

// out[i] = the 3 x 3 weighted sum around sample i of rows (rows above,
// at and below), summed row by row, left to right. rows[k][i - step] and
// rows[k][i + step] must exist.
void Blur3x3(const uint8_t* const rows[3], ptrdiff_t step, const float* weights, size_t n, uint8_t* out, float top);
void Blur3x3(const uint16_t* const rows[3], ptrdiff_t step, const float* weights, size_t n, uint16_t* out, float top);

// out[i] = p[i] + (p[i] - q[i]) x w[i]; out may be p.
void PushAway(const uint8_t* p, const uint8_t* q, const float* w, size_t n, uint8_t* out, float top);
void PushAway(const uint16_t* p, const uint16_t* q, const float* w, size_t n, uint16_t* out, float top);
// The same with one weight w for every sample.
void PushAway(const uint8_t* p, const uint8_t* q, float w, size_t n, uint8_t* out, float top);
void PushAway(const uint16_t* p, const uint16_t* q, float w, size_t n, uint16_t* out, float top);

}  // namespace KVEffectsKernels
