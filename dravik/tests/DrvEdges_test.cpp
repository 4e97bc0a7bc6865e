#include "DrvEdges.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace dravik;

namespace {

struct EdgeFixture {
    State* state = nullptr;
    EdgeFixture(uint32_t w, uint32_t h)
    {
        EXPECT_EQ(InitialiseState(&state, dravik_test::Setup(w, h), 2), DRV_SUCCESS);
        ReinterpretDRCBuffersDimensions(*state, w, h);
    }
    ~EdgeFixture() { CloseState(state); }
    void Fill(Plane& p, float (*value)(uint32_t x, uint32_t y))
    {
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                p.Row(y)[x] = value(x, y);
    }
};

TEST(DrvEdges, AStepEdgeStopsTheWeightsBesideIt)
{
    EdgeFixture f(100, 20);
    f.Fill(f.state->lum, [](uint32_t x, uint32_t) { return x < 50 ? 0.1f : 0.8f; });
    Plane edges = f.state->pool;
    ComputeEdges(*f.state, f.state->lum, edges, f.state->scratch.data, 1.5f);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 100; ++x) {
            const float w = edges.Row(y)[x];
            if (x == 49 || x == 50)
                ASSERT_LT(w, 0.01f) << x << "," << y;
            else
                ASSERT_GT(w, 0.99f) << x << "," << y;
        }
    EXPECT_NEAR(f.state->lum.Row(3)[10], std::log(0.1f), 1e-6f);
}

TEST(DrvEdges, AFlatSourceHasNoEdges)
{
    EdgeFixture f(30, 30);
    f.Fill(f.state->lum, [](uint32_t, uint32_t) { return 0.3f; });
    Plane edges = f.state->pool;
    ComputeEdges(*f.state, f.state->lum, edges, f.state->scratch.data, 1.5f);
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 30; ++x)
            ASSERT_EQ(edges.Row(y)[x], 1.0f);
}

// Spread of log luminance over rows [5, 35) of columns [x0, x1).
float Spread(const Plane& plane, uint32_t x0, uint32_t x1)
{
    double sum = 0.0;
    double squares = 0.0;
    uint32_t n = 0;
    for (uint32_t y = 5; y < 35; ++y)
        for (uint32_t x = x0; x < x1; ++x, ++n) {
            sum += plane.Row(y)[x];
            squares += static_cast<double>(plane.Row(y)[x]) * plane.Row(y)[x];
        }
    const double mean = sum / n;
    return static_cast<float>(std::sqrt(squares / n - mean * mean));
}

TEST(DrvEdges, PrecomputationSmoothsWithinRegionsOnly)
{
    // Two noisy regions, 0.1 left of column 50 and 0.8 from it on.
    EdgeFixture f(100, 40);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(0.8f, 1.25f);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            f.state->lum.Row(y)[x] = (x < 50 ? 0.1f : 0.8f) * noise(random);
    Plane noisy_log = f.state->gain; // its memory holds the log of the noisy input
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            noisy_log.Row(y)[x] = std::log(f.state->lum.Row(y)[x]);
    const float left_noise = Spread(noisy_log, 5, 45);
    const float right_noise = Spread(noisy_log, 55, 95);
    ASSERT_GT(left_noise, 0.1f);
    ASSERT_GT(right_noise, 0.1f);

    EdgesPrecomputation(*f.state);
    const Plane& lum = f.state->lum;
    // Inside each region the noise drops to less than half ...
    EXPECT_LT(Spread(lum, 5, 45), 0.5f * left_noise);
    EXPECT_LT(Spread(lum, 55, 95), 0.5f * right_noise);
    // ... while nothing carries across the edge. The recursion stops at the
    // two zero-weight samples of the step (columns 49 and 50), which take in
    // only their immediate neighbour across it: they stay nearer their own
    // level. The columns beside them see only their own side, so they stay
    // inside the range of its noise in every row (their sides span
    // ln 0.8 to ln 1.25 around the level) and keep its mean.
    const float left = std::log(0.1f);
    const float right = std::log(0.8f);
    const float noise_mean = 0.0164f; // mean of ln u, u uniform in [0.8, 1.25]
    double left_sum = 0.0;
    double right_sum = 0.0;
    for (uint32_t y = 0; y < 40; ++y) {
        EXPECT_LT(std::fabs(lum.Row(y)[49] - left), std::fabs(lum.Row(y)[49] - right)) << y;
        EXPECT_LT(std::fabs(lum.Row(y)[50] - right), std::fabs(lum.Row(y)[50] - left)) << y;
        EXPECT_NEAR(lum.Row(y)[48], left, 0.224f) << y;
        EXPECT_NEAR(lum.Row(y)[51], right, 0.224f) << y;
        left_sum += lum.Row(y)[48];
        right_sum += lum.Row(y)[51];
    }
    EXPECT_NEAR(left_sum / 40.0, left + noise_mean, 0.05);
    EXPECT_NEAR(right_sum / 40.0, right + noise_mean, 0.05);
    // The edge map it smoothed along is left in the pool's memory: the
    // weights beside the step stop the filter in every row.
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x : {49u, 50u})
            ASSERT_LT(f.state->pool.Row(y)[x], 0.01f) << x << "," << y;
}

TEST(DrvEdges, RecursiveSmoothingKeepsConstantsAndStopsAtZeroWeights)
{
    std::vector<float> row(20, 3.0f);
    std::vector<float> weights(20, 1.0f);
    std::vector<float> buffer(40);
    IIRLeftRight(row.data(), weights.data(), 20, buffer.data(), 0.6f);
    for (float v : row)
        EXPECT_NEAR(v, 3.0f, 1e-5f);
    for (uint32_t i = 0; i < 20; ++i)
        row[i] = i < 10 ? 0.0f : 1.0f;
    weights[9] = 0.0f;
    weights[10] = 0.0f;
    IIRLeftRight(row.data(), weights.data(), 20, buffer.data(), 0.6f);
    EXPECT_NEAR(row[2], 0.0f, 1e-6f);
    EXPECT_NEAR(row[17], 1.0f, 1e-6f);

    EdgeFixture f(40, 30);
    f.Fill(f.state->lum, [](uint32_t, uint32_t) { return -1.5f; });
    f.Fill(f.state->gain, [](uint32_t, uint32_t) { return 1.0f; });
    LocalMeanNoHalo(f.state->lum, f.state->gain, f.state->scratch.data, 0.2f);
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x)
            ASSERT_NEAR(f.state->lum.Row(y)[x], -1.5f, 1e-5f);
}

TEST(DrvEdges, BilateralFilterLimits)
{
    EdgeFixture f(12, 10);
    f.Fill(f.state->lum, [](uint32_t x, uint32_t y) { return (x + y) % 2 == 0 ? 1.0f : 5.0f; });
    Gbilat(f.state->lum, f.state->scratch.data, 1e-4f);
    // Neighbours all differ from the centre: a tiny sigma leaves it nearly unchanged.
    EXPECT_NEAR(f.state->lum.Row(4)[4], 1.0f, 1e-3f);
    EXPECT_NEAR(f.state->lum.Row(4)[5], 5.0f, 1e-3f);

    f.Fill(f.state->lum, [](uint32_t, uint32_t) { return 2.0f; });
    Gbilat(f.state->lum, f.state->scratch.data, 1e6f);
    EXPECT_NEAR(f.state->lum.Row(5)[5], 2.0f, 1e-4f);
    EXPECT_NEAR(f.state->lum.Row(0)[5], 2.0f * 12.0f / 16.0f, 1e-4f); // the zero row above pulls the border down
    EXPECT_NEAR(f.state->lum.Row(0)[0], 2.0f * 9.0f / 16.0f, 1e-4f);
    const float window[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FLOAT_EQ(GbilatMN(0.5f, window), 1.0f);
}

} // namespace
