#pragma once

#include <cstddef>
#include <cstdint>

// The row loops of the guided sharpening, written so that the compiler
// vectorises them (this file's source is built with the full vectoriser):
// samples are walked as one contiguous run, neighbours at a fixed stride.
// Float sums are formed in the same order everywhere, so every path gives
// the same bits.
namespace KVWizardSharpenKernels {

// out[i] = the 3 x 3 sum for samples i of a row whose rows above, at and
// below are above, row, below; neighbours lie stride samples apart, and
// weights[ky * 3 + kx] is the kernel's element (kx, ky). Samples first..end
// of the run; the caller keeps i - stride and i + stride inside the rows.
template <typename Sample>
void Convolve3x3(const Sample* above, const Sample* row, const Sample* below, Sample* out, size_t first, size_t end,
                 size_t stride, const float* weights, float max);

// blurred[i] = v > 0 ? v + (v - blurred[i]) * amount : v, stored, for
// samples 0..count of a run.
template <typename Sample>
void UnsharpMask(const Sample* source, Sample* blurred, size_t count, float amount, float max);

extern template void Convolve3x3<uint8_t>(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t, size_t,
                                          size_t, const float*, float);
extern template void Convolve3x3<uint16_t>(const uint16_t*, const uint16_t*, const uint16_t*, uint16_t*, size_t,
                                           size_t, size_t, const float*, float);
extern template void UnsharpMask<uint8_t>(const uint8_t*, uint8_t*, size_t, float, float);
extern template void UnsharpMask<uint16_t>(const uint16_t*, uint16_t*, size_t, float, float);

} // namespace KVWizardSharpenKernels
