// Clarity pushes every sample away from its blur by one weight: black
// pixels stay black with any weight. This holds the row to the plain
// formula as first written, whose weight was 0 for pixels of no luminance.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "KVEffectsDetailPass.h"

namespace {

template <class Sample>
Sample PlainClarity(const Sample* pixel, Sample sample, Sample blurred, float clarity)
{
    constexpr float top = static_cast<float>(KVEffectsDetailPass<Sample>::kTop);
    const float luminance = 0.299f * static_cast<float>(pixel[0]) + 0.587f * static_cast<float>(pixel[1]) +
                            0.114f * static_cast<float>(pixel[2]);
    const float w = luminance > 0.0f ? clarity : 0.0f;
    const float v = static_cast<float>(sample);
    return static_cast<Sample>(std::clamp(v + (v - static_cast<float>(blurred)) * w, 0.0f, top) + 0.5f);
}

// Rows of random pixels, a third of them black, the rest dark or anywhere
// in the range, with blurs anywhere; both depths, three and four planes.
template <class Sample>
void ExpectPlainClarity(int top)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> level(0, top);
    std::uniform_int_distribution<int> dark(0, 3);
    std::uniform_int_distribution<int> kind(0, 2);
    for (const int clarity : {1, 37, 100}) {
        KVEffectsDetailSettings settings;
        settings.clarity = clarity;
        const KVEffectsDetailPass<Sample> pass(settings, nullptr);
        for (const int planes : {3, 4}) {
            const int pixels = 517;
            std::vector<Sample> original(static_cast<size_t>(pixels * planes));
            std::vector<Sample> blurred(original.size());
            std::vector<Sample> out(original.size());
            for (int round = 0; round < 200; ++round) {
                for (size_t i = 0; i < original.size(); i += static_cast<size_t>(planes)) {
                    const int k = kind(random);
                    for (int c = 0; c < planes; ++c) {
                        const int v = k == 0 && c < 3 ? 0 : k == 1 ? dark(random) : level(random);
                        original[i + static_cast<size_t>(c)] = static_cast<Sample>(v);
                        blurred[i + static_cast<size_t>(c)] = static_cast<Sample>(level(random));
                    }
                }
                pass.ClarityRow(original.data(), blurred.data(), out.data(), pixels, planes);
                for (size_t i = 0; i < original.size(); ++i) {
                    const size_t pixel = i - i % static_cast<size_t>(planes);
                    const Sample expected = i - pixel >= 3 ? original[i]
                                                           : PlainClarity(original.data() + pixel, original[i],
                                                                          blurred[i], static_cast<float>(clarity) / 100.0f);
                    ASSERT_EQ(out[i], expected) << "sample " << i << " of clarity " << clarity;
                }
            }
        }
    }
}

TEST(EffectsClarityRow, RowsMatchThePlainFormulaThatSparedBlack)
{
    ExpectPlainClarity<uint8_t>(255);
    ExpectPlainClarity<uint16_t>(32768);
}

}  // namespace
