#pragma once
// The exponential, logarithm, power and hyperbolic tangent of the stages'
// per-sample formulas, written without branches or tables so that loops
// over rows vectorise. Accurate to a few units in the last place, with the
// usual special values (the library is compiled without trapping maths, so
// that the selects below become vector blends): ExpF(-inf) = 0, ExpF(+large) = +inf, LogF(0) = -inf,
// LogF(negative) = NaN, NaN in gives NaN out. Being the library's own, they
// give the same bits on every machine and thread count.

#include <cstdint>
#include <cstring>

// Loops over these functions are compiled twice, for AVX2 and for the base
// instruction set, and the loader picks one; both give the same bits (no
// fused multiply-adds, IEEE division and square root in both).
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define DRAVIK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DRAVIK_VECTOR_CLONES
#endif

namespace dravik {

namespace vector_math_detail {

inline uint32_t Bits(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline float FromBits(uint32_t b)
{
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

inline float Select(bool condition, float a, float b)
{
    return condition ? a : b;
}

} // namespace vector_math_detail

inline float ExpF(float x)
{
    using namespace vector_math_detail;
    const bool overflow = x > 88.7228394f;
    const bool underflow = x < -103.972084f;
    // One select at a time: nested selects of conditions do not vectorise.
    float clamped = Select(overflow, 0.0f, x);
    clamped = Select(underflow, 0.0f, clamped);
    // n = round(x / ln 2), r = x - n ln 2 in two parts.
    const float n = (clamped * 1.44269504f + 12582912.0f) - 12582912.0f;
    float r = clamped - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;
    const float r2 = r * r;
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * r2 + r;
    p = p + 1.0f;
    // 2^n in two factors, so that results below the smallest normal float are graded.
    const auto k = static_cast<int32_t>(n);
    const int32_t k1 = k / 2;
    const int32_t k2 = k - k1;
    const float s1 = FromBits(static_cast<uint32_t>(k1 + 127) << 23);
    const float s2 = FromBits(static_cast<uint32_t>(k2 + 127) << 23);
    float result = p * s1 * s2;
    result = Select(overflow, __builtin_inff(), result);
    result = Select(underflow, 0.0f, result);
    return Select(x != x, x, result);
}

inline float LogF(float x)
{
    using namespace vector_math_detail;
    // Subnormal inputs are scaled into the normal range first.
    const bool tiny = x < 1.17549435e-38f;
    const float scaled = Select(tiny, x * 8388608.0f, x);
    const uint32_t bits = Bits(scaled);
    float e = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127) - Select(tiny, 23.0f, 0.0f);
    float m = FromBits((bits & 0x007FFFFFu) | 0x3F800000u); // [1, 2)
    const bool high = m > 1.41421356f;
    m = Select(high, m * 0.5f, m);
    e = Select(high, e + 1.0f, e);
    const float f = m - 1.0f;
    const float z = f * f;
    float p = 7.0376836292e-2f;
    p = p * f + -1.1514610310e-1f;
    p = p * f + 1.1676998740e-1f;
    p = p * f + -1.2420140846e-1f;
    p = p * f + 1.4249322787e-1f;
    p = p * f + -1.6668057665e-1f;
    p = p * f + 2.0000714765e-1f;
    p = p * f + -2.4999993993e-1f;
    p = p * f + 3.3333331174e-1f;
    float y = f * z * p;
    y = y + e * -2.12194440e-4f;
    y = y + -0.5f * z;
    float result = f + y;
    result = result + e * 0.693359375f;
    const float inf = __builtin_inff();
    result = Select(x == inf, inf, result);
    result = Select(x == 0.0f, -inf, result);
    result = Select(x < 0.0f, __builtin_nanf(""), result);
    return Select(x != x, x, result);
}

// x to the power y for x >= 0.
inline float PowF(float x, float y)
{
    return ExpF(y * LogF(x));
}

inline float TanhF(float x)
{
    using namespace vector_math_detail;
    const float a = Select(x < 0.0f, -x, x);
    // Small arguments: odd polynomial; larger: 1 - 2 / (e^2a + 1).
    const float z = x * x;
    float p = -5.70498872745e-3f;
    p = p * z + 2.06390887954e-2f;
    p = p * z + -5.37397155531e-2f;
    p = p * z + 1.33314422036e-1f;
    p = p * z + -3.33332819422e-1f;
    const float small = p * z * x + x;
    // e^2a overflows to infinity for large a, which gives exactly 1.
    const float large_magnitude = 1.0f - 2.0f / (ExpF(2.0f * a) + 1.0f);
    float large = Select(x < 0.0f, -large_magnitude, large_magnitude);
    large = Select(x != x, x, large);
    return Select(a < 0.625f, small, large);
}

} // namespace dravik
