// Every parallel step of the library gives the same bytes however its rows
// (or columns) are split into bands: one band, a few uneven ones, or more
// bands than rows of some levels.
#include "DrvColourBlock.h"
#include "DrvParallel.h"
#include "DrvState.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace dravik;
using namespace dravik_test;

namespace {

constexpr uint32_t kBandSplitsUnderTest[] = {1, 2, 3, 7, 64};

struct Outcome {
    std::vector<float> gain;
    std::vector<uint8_t> output;
};

// The instance is set up for `margin` more rows and columns than the image
// has, as a client that sizes it once for several images does.
Outcome Compress(const Image& source, uint32_t margin, uint32_t workers, int32_t best_quality, uint32_t bands = 0)
{
    Image image = source;
    Image output = source;
    Session session(source.width + margin, source.height + margin);
    session.parameters.bestQuality = best_quality;
    session.handle->workers = std::min(workers, session.handle->max_workers);
    session.handle->forced_bands = bands;
    EXPECT_EQ(session.AnalyseAndProcess(image, 64), DRV_SUCCESS);
    Outcome outcome;
    const Plane& gain = session.handle->gain;
    for (uint32_t y = 0; y < gain.height; ++y)
        outcome.gain.insert(outcome.gain.end(), gain.Row(y), gain.Row(y) + gain.width);
    EXPECT_EQ(session.Render(image, output, 70, Strips(source.height, 64)), DRV_SUCCESS);
    outcome.output = output.bytes;
    return outcome;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The noise figure comes from the smallest positive sample of the whole
// plane, wherever it lies: a worker that takes several bands keeps the
// smallest of all of them, not that of its last band.
TEST(DrvBandSplits, TheNoiseFigureIsTheSameForEverySplit)
{
    constexpr uint32_t kSide = 200;
    State* state = nullptr;
    ASSERT_EQ(InitialiseState(&state, dravik_test::Setup(kSide, kSide), 4), DRV_SUCCESS);
    ReinterpretDRCBuffersDimensions(*state, kSide, kSide);
    for (uint32_t row : {0u, 1u, 63u, 100u, kSide - 1}) {
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
                state->lum.Row(y)[x] = 0.25f + 0.001f * static_cast<float>((x + y) % 7);
        state->lum.Row(row)[17] = 0.0004f;
        const int32_t usual = ComputeSNR(state->lum, *state);
        EXPECT_EQ(usual, static_cast<int32_t>(1.0f / 0.0004f));
        for (uint32_t bands : kBandSplitsUnderTest)
            for (uint32_t workers : {1u, 2u, 4u}) {
                state->forced_bands = bands;
                state->workers = workers;
                EXPECT_EQ(ComputeSNR(state->lum, *state), usual)
                    << "smallest in row " << row << ", " << bands << " bands on " << workers << " workers";
            }
        state->workers = 4;
        state->forced_bands = 0;
    }
    CloseState(state);
}

TEST(DrvBandSplits, TheGainMapAndTheRenderDoNotDependOnTheBands)
{
    struct Case {
        uint32_t width, height, margin;
        Format format;
    };
    for (const Case c : {Case{301, 203, 0, kRGB8}, Case{97, 530, 200, kRGB16}, Case{640, 33, 0, kxRGB8},
                         Case{700, 560, 200, kRGBx16}}) {
        const Image scene = MakeScene(c.width, c.height, c.format, 31);
        for (int32_t best_quality : {0, 1}) {
            const Outcome usual = Compress(scene, c.margin, 4, best_quality);
            for (uint32_t bands : kBandSplitsUnderTest) {
                for (uint32_t workers : {1u, 3u}) {
                    const Outcome split = Compress(scene, c.margin, workers, best_quality, bands);
                    const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                                              std::to_string(bands) + " bands on " + std::to_string(workers) +
                                              " workers, best quality " + std::to_string(best_quality);
                    EXPECT_TRUE(SameBits(usual.gain, split.gain)) << where;
                    EXPECT_EQ(usual.output, split.output) << where;
                }
            }
        }
    }
}

} // namespace
