// Properties that hold whatever the image: strips equal the whole image,
// renders do not depend on earlier renders or on the thread count, channels
// are treated alike, and the gain map stays finite and bounded.
#include "DrvState.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace dravik;
using namespace dravik_test;

namespace {

// Copies the map row by row through Row(), so the result holds width x height samples whatever
// lies between the rows, and outlives the session.
std::vector<float> GainMap(const State& state)
{
    std::vector<float> map;
    for (uint32_t y = 0; y < state.gain.height; ++y)
        map.insert(map.end(), state.gain.Row(y), state.gain.Row(y) + state.gain.width);
    return map;
}

// Compares bits and not values, so 0.0 and -0.0 differ and a NaN equals the same NaN. The sizes
// are compared first, or memcmp could read past the shorter vector.
bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Result {
    std::vector<float> gain;
    Image output;
};

// Analyses in one partition, renders in another, in place or not.
Result RunSession(const Image& source, const std::vector<std::pair<uint32_t, uint32_t>>& analysis,
           const std::vector<std::pair<uint32_t, uint32_t>>& render, bool in_place, uint32_t workers = 0,
           int32_t best_quality = 0)
{
    // A copy, because a render in place overwrites its input and the callers use their source
    // again afterwards.
    Image image = source;
    Session session(source.width + 20, source.height + 20);
    session.parameters.bestQuality = best_quality;
    // 0 leaves the session's own worker count. A count above max_workers is cut down to it, so on
    // a small machine several counts may run the same way.
    if (workers != 0)
        session.handle->workers = std::min(workers, session.handle->max_workers);
    EXPECT_EQ(session.Analyse(image, analysis), DRV_SUCCESS);
    EXPECT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_SUCCESS);
    Result result{GainMap(*session.handle), image};
    if (in_place)
        EXPECT_EQ(session.Render(image, image, 70, render), DRV_SUCCESS);
    else
        EXPECT_EQ(session.Render(image, result.output, 70, render), DRV_SUCCESS);
    if (in_place)
        result.output = image;
    return result;
}

// Each TEST_P below runs once for each format listed at the instantiation.
class DrvInvariants : public ::testing::TestWithParam<Format> {};

// Best quality (1) arranges stage 1 differently and must not change a bit either.
TEST_P(DrvInvariants, AnyStripPartitionEqualsTheWholeImage)
{
    const Image scene = MakeScene(173, 131, GetParam(), 21);
    const Result whole = RunSession(scene, Strips(131, 131), Strips(131, 131), false);
    for (int32_t best_quality : {0, 1}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            // Seed + 10 draws the render strips separately from the analysis strips, so the render
            // cannot count on meeting the same cuts again. Seed 2 renders in place, the others
            // into a second image.
            const Result strips = RunSession(scene, RandomStrips(131, seed), RandomStrips(131, seed + 10),
                                             seed % 2 == 0, 0, best_quality);
            EXPECT_TRUE(BitIdentical(whole.gain, strips.gain)) << "seed " << seed << " best quality " << best_quality;
            EXPECT_EQ(whole.output.bytes, strips.output.bytes) << "seed " << seed << " best quality " << best_quality;
        }
        const Result filter = RunSession(scene, Strips(131, 256), Strips(131, 32), true, 0, best_quality);
        EXPECT_EQ(whole.output.bytes, filter.output.bytes) << "best quality " << best_quality;
    }
}

TEST_P(DrvInvariants, OneThreadEqualsMany)
{
    const Image scene = MakeScene(301, 203, GetParam(), 22);
    // The one reference, a single worker without best quality; each run below must give its bits
    // at either quality.
    const Result one = RunSession(scene, Strips(203, 64), Strips(203, 64), false, 1);
    for (int32_t best_quality : {0, 1})
        for (uint32_t workers : {1u, 2u, 3u, 8u, 16u}) {
            const Result many = RunSession(scene, Strips(203, 64), Strips(203, 64), false, workers, best_quality);
            EXPECT_TRUE(BitIdentical(one.gain, many.gain)) << workers << " best quality " << best_quality;
            EXPECT_EQ(one.output.bytes, many.output.bytes) << workers << " best quality " << best_quality;
        }
}

TEST_P(DrvInvariants, RenderingAgainEqualsAFreshRender)
{
    const Image scene = MakeScene(120, 97, GetParam(), 23);
    Image image = scene;
    Session session(140, 140);
    ASSERT_EQ(session.AnalyseAndProcess(image, 40), DRV_SUCCESS);
    Image first = scene;
    Image again = scene;
    Image fresh = scene;
    ASSERT_EQ(session.Render(image, first, 20, Strips(97, 40)), DRV_SUCCESS);
    // Second render from the same state, now at 90. Any trace the one at 20 left in the state
    // would make it differ from the render of a session that never ran at 20.
    ASSERT_EQ(session.Render(image, again, 90, Strips(97, 40)), DRV_SUCCESS);

    Image other = scene;
    Session fresh_session(140, 140);
    ASSERT_EQ(fresh_session.AnalyseAndProcess(other, 97), DRV_SUCCESS);
    ASSERT_EQ(fresh_session.Render(other, fresh, 90, Strips(97, 97)), DRV_SUCCESS);
    EXPECT_EQ(again.bytes, fresh.bytes);
    // Shows that 20 and 90 give different pixels; without that, the equality above would prove
    // nothing.
    EXPECT_NE(first.bytes, again.bytes);
}

TEST_P(DrvInvariants, BlackWhiteAndTheUnusedSampleAreKept)
{
    const Format format = GetParam();
    Image scene = MakeScene(90, 70, format, 24);
    const uint32_t full = format.depth == 2 ? 65535 : 255;
    const uint32_t first = format.unused_sample == 1 ? 1 : 0;
    // Sets the pixels where every third row meets every fifth column to black when x + y is even
    // and to full when it is odd: (0, 0) is black, (5, 0) is full, (5, 3) is black.
    for (uint32_t y = 0; y < 70; y += 3)
        for (uint32_t x = 0; x < 90; x += 5)
            for (uint32_t c = 0; c < 3; ++c)
                scene.SetSample(x, y, first + c, (x + y) % 2 == 0 ? 0 : full);
    const Result result = RunSession(scene, Strips(70, 256), Strips(70, 256), true);
    for (uint32_t y = 0; y < 70; ++y)
        for (uint32_t x = 0; x < 90; ++x) {
            if (format.layout == 2) {
                const uint32_t unused = format.unused_sample == 1 ? 0 : 3;
                ASSERT_EQ(result.output.Sample(x, y, unused), scene.Sample(x, y, unused)) << x << "," << y;
            }
            if (y % 3 == 0 && x % 5 == 0) {
                for (uint32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(result.output.Sample(x, y, first + c), scene.Sample(x, y, first + c)) << x << "," << y;
            }
        }
}

TEST_P(DrvInvariants, SwappingRedAndBlueSwapsThemInTheOutput)
{
    const Format format = GetParam();
    const Image scene = MakeScene(111, 77, format, 25);
    Image swapped = scene;
    const uint32_t first = format.unused_sample == 1 ? 1 : 0;
    for (uint32_t y = 0; y < 77; ++y)
        for (uint32_t x = 0; x < 111; ++x) {
            swapped.SetSample(x, y, first, scene.Sample(x, y, first + 2));
            swapped.SetSample(x, y, first + 2, scene.Sample(x, y, first));
        }
    const Result a = RunSession(scene, Strips(77, 256), Strips(77, 256), false);
    const Result b = RunSession(swapped, Strips(77, 256), Strips(77, 256), false);
    // Holds because the analysis takes the largest channel, which does not depend on their order.
    EXPECT_TRUE(BitIdentical(a.gain, b.gain));
    for (uint32_t y = 0; y < 77; ++y)
        for (uint32_t x = 0; x < 111; ++x) {
            ASSERT_EQ(a.output.Sample(x, y, first), b.output.Sample(x, y, first + 2));
            ASSERT_EQ(a.output.Sample(x, y, first + 1), b.output.Sample(x, y, first + 1));
            ASSERT_EQ(a.output.Sample(x, y, first + 2), b.output.Sample(x, y, first));
        }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to differ,
// so depth, layout and unused sample are joined.
INSTANTIATE_TEST_SUITE_P(Formats, DrvInvariants, ::testing::Values(kRGB8, kRGBx8, kxRGB8, kRGB16, kRGBx16, kxRGB16),
                         [](const auto& info) {
                             const Format f = info.param;
                             return std::string(f.depth == 2 ? "Sixteen" : "Eight") + "Layout" +
                                    std::to_string(f.layout) + "Unused" + std::to_string(f.unused_sample);
                         });

// Upper bound of |ln gain| at a sample of log luminance F (the largest
// change of log luminance the gain formula allows).
float LargestChange(float F, float K)
{
    // Dark samples are held by G, the distance above -K, and bright ones by H, the distance from
    // 0. With K = 9 and F = -1, G = 8 gives 8 * 8 / 7 * 1.65 = 15.1 and H = 1 gives 1.65, so the
    // gain lies between exp(-1.65) and exp(1.65). At F = 0, W is 0 and the small floor takes over.
    const float G = K + F;
    const float H = std::fabs(F);
    const float W = std::min(G * std::max(G / 7.0f, 1.0f) * 1.65f, H * std::max(H * 20.0f / 33.0f, 1.0f) * 1.65f);
    return std::max(W, 0.000001f);
}

TEST(DrvGainMap, FinitePositiveAndBounded)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{9, 9}, {10, 13}, {31, 9}, {64, 65}, {257, 130}};
    for (const auto& [w, h] : sizes)
        for (uint32_t seed : {1u, 2u}) {
            Image image = MakeScene(w, h, kRGB8, seed);
            Session session(w, h);
            ASSERT_EQ(session.AnalyseAndProcess(image, 5), DRV_SUCCESS) << w << " x " << h;
            const State& state = *session.handle;
            const auto snr = static_cast<double>(state.params.snr.value);
            const double s = std::max(snr, 3300.0);
            // t grows with the logarithm of the figure and moves v from 0.1 towards 0.2. For a
            // figure of 3300: ln 3300 = 8.1017, t = 0.0203, v = 0.1020 and K = 2 * 8.1017 - 6.8474
            // = 9.356.
            const double t = std::clamp((std::log(s) - 8.0) * 0.2, 0.0, 0.999999);
            const double v = 0.2 * t + (0.999999 - t) * 0.1;
            const auto K = static_cast<float>(std::log(s) + std::log(snr) + 3.0 * std::log(v));
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    const float g = state.gain.Row(y)[x];
                    const float F = state.lum.Row(y)[x];
                    ASSERT_TRUE(std::isfinite(g) && g > 0.0f) << w << "x" << h << " at " << x << "," << y;
                    // The added slack absorbs float rounding; the fixed part is needed where the
                    // bound itself is only 0.000001.
                    ASSERT_LE(std::fabs(std::log(g)), LargestChange(F, K) * 1.0001f + 1e-5f) << x << "," << y;
                }
        }
}

} // namespace
