/*
 * Does the arithmetic for one row of samples at a time: a weighted 3 x 3 sum, and an unsharp mask
 * that sets a row against its blurred copy. Both work in float and pass their result through
 * Store, which brings it back into the sample's range. The mask overwrites the blurred row, so the
 * blur must be finished for that row first.
 */
#include "KVWizardSharpenKernels.h"

namespace KVWizardSharpenKernels {

namespace {

// Clamped to 0..max, then rounded half up (KVStoreSample's rule, without
// branches).
template <typename Sample>
inline Sample Store(float value, float max)
{
    // The clamp comes before the cast because converting a float outside the target's range is
    // undefined. With max 255, 300 becomes 255, -4 becomes 0 and 99.5 becomes 100.
    const float clamped = value < 0.0f ? 0.0f : (value > max ? max : value);
    return static_cast<Sample>(static_cast<int32_t>(clamped + 0.5f));
}

} // namespace

template <typename Sample>
void Convolve3x3(const Sample* above, const Sample* row, const Sample* below, Sample* out, size_t first, size_t end,
                 size_t stride, const float* weights, float max)
{
    const float w00 = weights[0], w10 = weights[1], w20 = weights[2];
    const float w01 = weights[3], w11 = weights[4], w21 = weights[5];
    const float w02 = weights[6], w12 = weights[7], w22 = weights[8];
    for (size_t i = first; i < end; ++i) {
        float sum = 0.0f;
        // Top row first and left to right, the order in which ConvolvePixel adds its terms; float
        // addition depends on order, so edge and inner pixels would otherwise round differently.
        sum += static_cast<float>(above[i - stride]) * w00;
        sum += static_cast<float>(above[i]) * w10;
        sum += static_cast<float>(above[i + stride]) * w20;
        sum += static_cast<float>(row[i - stride]) * w01;
        sum += static_cast<float>(row[i]) * w11;
        sum += static_cast<float>(row[i + stride]) * w21;
        sum += static_cast<float>(below[i - stride]) * w02;
        sum += static_cast<float>(below[i]) * w12;
        sum += static_cast<float>(below[i + stride]) * w22;
        out[i] = Store<Sample>(sum, max);
    }
}

template <typename Sample>
void UnsharpMask(const Sample* source, Sample* blurred, size_t count, float amount, float max)
{
    for (size_t i = 0; i < count; ++i) {
        const float v = static_cast<float>(source[i]);
        const float b = static_cast<float>(blurred[i]);
        // A sample of 0 stays 0 whatever the blur holds. With v 100, b 80 and amount 0.5 the
        // result is 110.
        const float sharpened = v > 0.0f ? v + (v - b) * amount : v;
        blurred[i] = Store<Sample>(sharpened, max);
    }
}

template void Convolve3x3<uint8_t>(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t, size_t, size_t,
                                   const float*, float);
template void Convolve3x3<uint16_t>(const uint16_t*, const uint16_t*, const uint16_t*, uint16_t*, size_t, size_t,
                                    size_t, const float*, float);
template void UnsharpMask<uint8_t>(const uint8_t*, uint8_t*, size_t, float, float);
template void UnsharpMask<uint16_t>(const uint16_t*, uint16_t*, size_t, float, float);

} // namespace KVWizardSharpenKernels
