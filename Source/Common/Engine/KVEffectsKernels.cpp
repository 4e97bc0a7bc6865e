/*
 * Works through flat runs of interleaved samples for clarity and sharpening: a weighted 3 x 3
 * blur, and a step that moves each sample away from its blurred value. The exported overloads for
 * 8-bit and 16-bit samples forward to shared template bodies, and every result goes through Store.
 * The caller supplies the rows, the sample step and the top value; no state is kept between calls.
 * Blur3x3 needs an output apart from its input rows, while PushAway may write over p but not over
 * q or a weight array.
 */
#include "KVEffectsKernels.h"

#include <algorithm>

#include "ZarvelKernelTargets.h"

namespace {

template <class Sample>
inline Sample Store(float v, float top)
{
    // Clamping comes before the cast, so the value always fits the sample type: with top 255, 300
    // becomes 255.5 and is stored as 255. Adding 0.5 before truncation rounds halves up, so 127.5
    // gives 128.
    return static_cast<Sample>(std::min(std::max(v, 0.0f), top) + 0.5f);
}

// The output never overlaps the rows: said with restrict, so that 8-bit
// samples (which could alias anything) vectorise too.
template <class Sample>
inline void Blur3x3Body(const Sample* const rows[3], ptrdiff_t step, const float* weights, size_t n,
                        Sample* __restrict out, float top)
{
    // Nine streams, one per weight, each read at i.
    const Sample* __restrict a0 = rows[0] - step;
    // The letter is the column (left, centre, right) and the digit the row. With a step of 3,
    // sample 4 reads samples 1, 4 and 7 of each row, all of one channel. The streams overlap,
    // which restrict permits because none of them is written.
    const Sample* __restrict b0 = rows[0];
    const Sample* __restrict c0 = rows[0] + step;
    const Sample* __restrict a1 = rows[1] - step;
    const Sample* __restrict b1 = rows[1];
    const Sample* __restrict c1 = rows[1] + step;
    const Sample* __restrict a2 = rows[2] - step;
    const Sample* __restrict b2 = rows[2];
    const Sample* __restrict c2 = rows[2] + step;
    const float w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3], w4 = weights[4],
                w5 = weights[5], w6 = weights[6], w7 = weights[7], w8 = weights[8];
    for (size_t i = 0; i < n; ++i) {
        // The order of these additions is part of the result: float sums round at each step, so
        // regrouping them can change the last bit.
        float sum = 0.0f;
        sum += static_cast<float>(a0[i]) * w0;
        sum += static_cast<float>(b0[i]) * w1;
        sum += static_cast<float>(c0[i]) * w2;
        sum += static_cast<float>(a1[i]) * w3;
        sum += static_cast<float>(b1[i]) * w4;
        sum += static_cast<float>(c1[i]) * w5;
        sum += static_cast<float>(a2[i]) * w6;
        sum += static_cast<float>(b2[i]) * w7;
        sum += static_cast<float>(c2[i]) * w8;
        out[i] = Store<Sample>(sum, top);
    }
}

// out may be p itself (each sample is read before it is written), so only
// q and w are restrict.
template <class Sample>
[[gnu::always_inline]] inline Sample PushedAway(Sample p, Sample q, float w, float top)
{
    // With p 100, q 80 and w 0.5 this gives 110. Where p equals q the sample stays as it is,
    // whatever finite weight applies.
    const float v = static_cast<float>(p);
    return Store<Sample>(v + (v - static_cast<float>(q)) * w, top);
}

template <class Sample>
inline void PushAwayBody(const Sample* p, const Sample* __restrict q, const float* __restrict w, size_t n, Sample* out,
                         float top)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = PushedAway(p[i], q[i], w[i], top);
}

// Chosen when w is a plain float: the same step with no weight array to read.
template <class Sample>
inline void PushAwayBody(const Sample* p, const Sample* __restrict q, float w, size_t n, Sample* out, float top)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = PushedAway(p[i], q[i], w, top);
}

}  // namespace

namespace KVEffectsKernels {

ZARVEL_KERNEL_TARGETS
void Blur3x3(const uint8_t* const rows[3], ptrdiff_t step, const float* weights, size_t n, uint8_t* out, float top)
{
    Blur3x3Body(rows, step, weights, n, out, top);
}

ZARVEL_KERNEL_TARGETS
void Blur3x3(const uint16_t* const rows[3], ptrdiff_t step, const float* weights, size_t n, uint16_t* out, float top)
{
    Blur3x3Body(rows, step, weights, n, out, top);
}

ZARVEL_KERNEL_TARGETS
void PushAway(const uint8_t* p, const uint8_t* q, const float* w, size_t n, uint8_t* out, float top)
{
    PushAwayBody(p, q, w, n, out, top);
}

ZARVEL_KERNEL_TARGETS
void PushAway(const uint16_t* p, const uint16_t* q, const float* w, size_t n, uint16_t* out, float top)
{
    PushAwayBody(p, q, w, n, out, top);
}

ZARVEL_KERNEL_TARGETS
void PushAway(const uint8_t* p, const uint8_t* q, float w, size_t n, uint8_t* out, float top)
{
    PushAwayBody(p, q, w, n, out, top);
}

ZARVEL_KERNEL_TARGETS
void PushAway(const uint16_t* p, const uint16_t* q, float w, size_t n, uint16_t* out, float top)
{
    PushAwayBody(p, q, w, n, out, top);
}

}  // namespace KVEffectsKernels
