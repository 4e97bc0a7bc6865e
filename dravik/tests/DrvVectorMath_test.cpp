/*
 * Measures the float exp, log, tanh and pow against the double functions of the standard library,
 * in units of the last place, over dense sweeps, and then pins the results at zeros, infinities,
 * NaN and the ends of the float range.
 */
#include "DrvVectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace dravik;

namespace {

// Counts the floats between a and b by reading their bits as integers. Negative floats sort
// backwards as integers, so they are mirrored onto one rising line, on which -0.0 and +0.0 both
// land on 0. The subtraction is done in 64 bits because two such values can lie almost 2^32 apart.
int64_t UlpDistance(float a, float b)
{
    int32_t ia;
    int32_t ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0)
        ia = INT32_MIN - ia;
    if (ib < 0)
        ib = INT32_MIN - ib;
    return std::llabs(static_cast<int64_t>(ia) - ib);
}

struct Sweep {
    const char* name;
    float (*ours)(float);
    double (*exact)(double);
    float from, to;
    int64_t max_ulp;
};

TEST(DrvVectorMath, CloseToTheExactFunctions)
{
    const Sweep sweeps[] = {
        {"exp", &ExpF, [](double x) { return std::exp(x); }, -87.0f, 88.0f, 2},
        {"log", &LogF, [](double x) { return std::log(x); }, 1e-30f, 1e30f, 2},
        {"log near 1", &LogF, [](double x) { return std::log(x); }, 0.5f, 2.0f, 2},
        {"tanh", &TanhF, [](double x) { return std::tanh(x); }, -12.0f, 12.0f, 4},
    };
    for (const Sweep& s : sweeps) {
        int64_t worst = 0;
        // Wide positive ranges get geometric spacing, or nearly all samples would sit near the
        // top. For 1e-30 to 1e30 this float quotient overflows to infinity, which still passes the
        // test; the spacing below divides in double.
        const bool logarithmic = s.from > 0.0f && s.to / s.from > 100.0f;
        for (int i = 0; i <= 200000; ++i) {
            const double t = i / 200000.0;
            const auto x = static_cast<float>(logarithmic ? s.from * std::pow(static_cast<double>(s.to) / s.from, t)
                                                           : s.from + (s.to - s.from) * t);
            const auto exact = static_cast<float>(s.exact(x));
            worst = std::max(worst, UlpDistance(s.ours(x), exact));
        }
        EXPECT_LE(worst, s.max_ulp) << s.name;
    }
    for (float x : {0.5f, 0.7f, 0.999999f, 3.0f})
        EXPECT_LE(UlpDistance(PowF(x, 1.24f), static_cast<float>(std::pow(static_cast<double>(x), 1.24))), 4) << x;
}

TEST(DrvVectorMath, SpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ExpF(0.0f), 1.0f);
    EXPECT_EQ(ExpF(-inf), 0.0f);
    EXPECT_EQ(ExpF(inf), inf);
    // e^100 is about 2.7e43, above the largest float of 3.4e38, while e^-200 lies below the
    // smallest subnormal.
    EXPECT_EQ(ExpF(100.0f), inf);
    EXPECT_EQ(ExpF(-200.0f), 0.0f);
    EXPECT_GT(ExpF(-100.0f), 0.0f); // graded into the subnormal range
    EXPECT_TRUE(std::isnan(ExpF(nan)));
    EXPECT_EQ(LogF(1.0f), 0.0f);
    EXPECT_EQ(LogF(0.0f), -inf);
    EXPECT_EQ(LogF(-0.0f), -inf);
    EXPECT_EQ(LogF(inf), inf);
    EXPECT_TRUE(std::isnan(LogF(-1.0f)));
    EXPECT_TRUE(std::isnan(LogF(nan)));
    EXPECT_NEAR(LogF(1e-40f), std::log(1e-40), 1e-5);
    EXPECT_EQ(TanhF(0.0f), 0.0f);
    EXPECT_EQ(TanhF(inf), 1.0f);
    EXPECT_EQ(TanhF(-inf), -1.0f);
    EXPECT_EQ(TanhF(50.0f), 1.0f);
    EXPECT_TRUE(std::isnan(TanhF(nan)));
    EXPECT_EQ(PowF(0.0f, 1.24f), 0.0f);
}

} // namespace
