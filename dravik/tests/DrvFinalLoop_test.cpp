// The row loop of the gain formula gives the bits of the formula written
// out plainly, for every log luminance an 8-bit image can give, every one a
// 16-bit image can give, envelopes and scores swept over their range float
// by float at a fixed stride, and every combination of the special values.
// A rewrite of the loop that is only close (exp(x) for the eighth root of
// exp(8x), say) fails here.
#include "DrvFrame.h"
#include "DrvStage2.h"
#include "support/ReferenceFilters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace dravik;

namespace {

struct Samples {
    std::vector<float> lo, hi, z, F;
    void Add(float l, float h, float score, float f)
    {
        lo.push_back(l);
        hi.push_back(h);
        z.push_back(score);
        F.push_back(f);
    }
    size_t Size() const { return lo.size(); }
};

// Every stride-th float from `from` towards `to` (same sign), both ends included.
std::vector<float> FloatsBetween(float from, float to, uint32_t stride)
{
    uint32_t a;
    uint32_t b;
    std::memcpy(&a, &from, sizeof a);
    std::memcpy(&b, &to, sizeof b);
    if (a > b)
        std::swap(a, b);
    std::vector<float> floats;
    for (uint64_t bits = a; bits <= b; bits += stride) {
        const auto pattern = static_cast<uint32_t>(bits);
        float x;
        std::memcpy(&x, &pattern, sizeof x);
        floats.push_back(x);
    }
    floats.push_back(to);
    return floats;
}

// The log luminances of every level of a depth, floored at 1 / SNR as
// stage 1 floors them.
std::vector<float> LogLuminances(uint32_t depth, int32_t snr)
{
    Frame frame{};
    frame.properties = {0, 1, 0, 0, 2, depth, kTransferSRGB};
    frame.noise_floor = snr;
    BuildInputTables(frame);
    const float floor = 1.0f / static_cast<float>(snr);
    std::vector<float> logs;
    const uint32_t levels = depth == kDepth16 ? 65536 : 256;
    for (uint32_t level = 0; level < levels; ++level) {
        const float linear =
            depth == kDepth16 ? LinearLookup16(frame.linear_table.entries, level) : frame.linear_table.entries[level];
        logs.push_back(LogF(linear > floor ? linear : floor));
    }
    return logs;
}

// Runs the loop over the samples in rows of odd lengths (vector bodies and
// their tails) and counts the samples whose bits differ from the formula's.
size_t CountDifferences(const Samples& s, const GainConstants& k, std::string& first)
{
    std::vector<float> gain = s.z;
    constexpr size_t kRowLengths[] = {1021, 1, 7, 64, 333};
    for (size_t begin = 0, row = 0; begin < s.Size(); ++row) {
        const size_t n = std::min(kRowLengths[row % std::size(kRowLengths)], s.Size() - begin);
        FinalLoop(&s.lo[begin], &s.hi[begin], &gain[begin], &s.F[begin], static_cast<uint32_t>(n), k);
        begin += n;
    }
    size_t differences = 0;
    for (size_t i = 0; i < s.Size(); ++i) {
        const float expected = dravik_reference::GainAt(s.lo[i], s.hi[i], s.z[i], s.F[i], k.ln_inverse_snr, k.k);
        const bool same =
            std::memcmp(&expected, &gain[i], sizeof expected) == 0 || (std::isnan(expected) && std::isnan(gain[i]));
        if (!same && differences++ == 0)
            first = "lo " + std::to_string(s.lo[i]) + ", hi " + std::to_string(s.hi[i]) + ", z " +
                    std::to_string(s.z[i]) + ", F " + std::to_string(s.F[i]) + ": " + std::to_string(gain[i]) +
                    " for " + std::to_string(expected);
    }
    return differences;
}

constexpr int32_t kSnrsUnderTest[] = {2, 3300, 1000000000};

TEST(DrvFinalLoop, EveryLogLuminanceOfEightAndSixteenBitImages)
{
    for (const int32_t snr : kSnrsUnderTest) {
        const GainConstants k = ComputeGainConstants(snr);
        std::mt19937 random(static_cast<uint32_t>(snr));
        std::uniform_real_distribution<float> envelope(-9.0f, 0.5f);
        Samples s;
        for (const uint32_t depth : {kDepth8, kDepth16})
            for (const float F : LogLuminances(depth, snr))
                for (int i = 0; i < (depth == kDepth8 ? 64 : 2); ++i)
                    s.Add(envelope(random), envelope(random), envelope(random), F);
        std::string first;
        EXPECT_EQ(CountDifferences(s, k, first), 0u) << "SNR " << snr << ", first: " << first;
    }
}

// Each input swept alone, the others drawn at random from where they lie in
// an image; the upper envelope goes through the eighth root of exp(8 hi).
TEST(DrvFinalLoop, EachInputSweptOverItsRange)
{
    const GainConstants k = ComputeGainConstants(3300);
    const std::vector<float> logs = LogLuminances(kDepth8, 3300);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> envelope(-9.0f, 0.5f);
    std::uniform_int_distribution<size_t> level(0, logs.size() - 1);
    std::vector<float> sweep = FloatsBetween(-0.0f, -16.0f, 2039);
    const std::vector<float> positive = FloatsBetween(0.0f, 2.0f, 2039);
    sweep.insert(sweep.end(), positive.begin(), positive.end());
    for (int input = 0; input < 3; ++input) {
        Samples s;
        for (const float x : sweep) {
            const float a = envelope(random), b = envelope(random);
            const float F = logs[level(random)];
            if (input == 0)
                s.Add(a, x, b, F);
            else if (input == 1)
                s.Add(x, a, b, F);
            else
                s.Add(a, b, x, F);
        }
        std::string first;
        EXPECT_EQ(CountDifferences(s, k, first), 0u) << "input " << input << ", first: " << first;
    }
}

TEST(DrvFinalLoop, EveryCombinationOfSpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Around the ends of the exponential's range, for x and for 8 x.
    const float specials[] = {nan,           inf,         -inf,         0.0f,        -0.0f,        FLT_TRUE_MIN,
                              -FLT_TRUE_MIN, FLT_MIN,     -FLT_MIN,     FLT_MAX,     -FLT_MAX,     1.0f,
                              -1.0f,         88.7228394f, -103.972084f, 11.0903549f, -12.9965105f, -8.1f};
    for (const int32_t snr : kSnrsUnderTest) {
        const GainConstants k = ComputeGainConstants(snr);
        Samples s;
        for (const float lo : specials)
            for (const float hi : specials)
                for (const float z : specials)
                    for (const float F : {0.0f, -1.0f, k.ln_inverse_snr, -0.0f, nan, -inf})
                        s.Add(lo, hi, z, F);
        std::string first;
        EXPECT_EQ(CountDifferences(s, k, first), 0u) << "SNR " << snr << ", first: " << first;
    }
}

} // namespace
