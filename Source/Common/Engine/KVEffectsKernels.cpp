#include "KVEffectsKernels.h"

#include <algorithm>

#include "ZarvelKernelTargets.h"

namespace {

template <class Sample>
inline Sample Store(float v, float top)
{
    return static_cast<Sample>(std::min(std::max(v, 0.0f), top) + 0.5f);
}

template <class Sample>
inline void Blur3x3Body(const Sample* const rows[3], ptrdiff_t step, const float* weights, size_t n, Sample* out,
                        float top)
{
    const Sample* r0 = rows[0];
    const Sample* r1 = rows[1];
    const Sample* r2 = rows[2];
    const float w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3], w4 = weights[4],
                w5 = weights[5], w6 = weights[6], w7 = weights[7], w8 = weights[8];
    for (size_t i = 0; i < n; ++i) {
        const ptrdiff_t c = static_cast<ptrdiff_t>(i);
        float sum = 0.0f;
        sum += static_cast<float>(r0[c - step]) * w0;
        sum += static_cast<float>(r0[c]) * w1;
        sum += static_cast<float>(r0[c + step]) * w2;
        sum += static_cast<float>(r1[c - step]) * w3;
        sum += static_cast<float>(r1[c]) * w4;
        sum += static_cast<float>(r1[c + step]) * w5;
        sum += static_cast<float>(r2[c - step]) * w6;
        sum += static_cast<float>(r2[c]) * w7;
        sum += static_cast<float>(r2[c + step]) * w8;
        out[i] = Store<Sample>(sum, top);
    }
}

template <class Sample>
inline void PushAwayBody(const Sample* p, const Sample* q, const float* w, size_t n, Sample* out, float top)
{
    for (size_t i = 0; i < n; ++i) {
        const float v = static_cast<float>(p[i]);
        out[i] = Store<Sample>(v + (v - static_cast<float>(q[i])) * w[i], top);
    }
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

}  // namespace KVEffectsKernels
