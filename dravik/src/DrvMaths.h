#pragma once
// Scalar maths of the stages: single-precision arguments and results,
// computed in double precision through the standard functions. The "2"
// variants are the natural functions as well (no base 2).

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dravik {

inline float ilog(float x)
{
    return static_cast<float>(std::log(static_cast<double>(x)));
}
inline float ilog2(float x)
{
    return ilog(x);
}
inline float iexp(float x)
{
    return static_cast<float>(std::exp(static_cast<double>(x)));
}
inline float iexp2(float x)
{
    return iexp(x);
}
inline float itanh(float x)
{
    return static_cast<float>(std::tanh(static_cast<double>(x)));
}
inline float ipow(float x, float y)
{
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float isqrt(float x)
{
    return std::sqrt(x);
}
inline float iabs(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= 0x7FFFFFFFu;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

} // namespace dravik
