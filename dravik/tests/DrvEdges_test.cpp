#include "DrvEdges.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(DrvEdges, PrecomputationSmoothsWithinRegionsOnly)
{
    EdgeFixture f(100, 40);
    f.Fill(f.state->lum, [](uint32_t x, uint32_t y) { return (x < 50 ? 0.1f : 0.8f) * (1.0f + 0.05f * ((x * 7 + y * 3) % 5)); });
    EdgesPrecomputation(*f.state);
    // Smoothing does not carry across the edge: each side keeps its own level.
    for (uint32_t y = 5; y < 35; ++y) {
        EXPECT_LT(f.state->lum.Row(y)[40], std::log(0.13f));
        EXPECT_GT(f.state->lum.Row(y)[60], std::log(0.75f));
    }
    EXPECT_EQ(f.state->work.strip_count, 0u); // the work plane, which has no memory, is not used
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
