#include "DrvState.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

using namespace dravik;
using namespace dravik_test;

namespace {

constexpr uint32_t kPlaneTestWidth = 300;
constexpr uint32_t kPlaneTestHeight = 700;

// The compressed image of a fresh instance set up for the largest size.
Image FreshlyCompressed(const Image& image)
{
    Image in = image;
    Image out = image;
    Session session(kPlaneTestWidth, kPlaneTestHeight);
    EXPECT_EQ(session.AnalyseAndProcess(in, 64), DRV_SUCCESS);
    EXPECT_EQ(session.Render(in, out, 70, Strips(in.height, 64)), DRV_SUCCESS);
    return out;
}

// Strips of the planes an analysis needs and a render does not.
uint32_t AnalysisStrips(const State& state)
{
    return state.lum.strip_count + state.pool.strip_count;
}

// A render framed after processing lets the analysis planes go (the
// analysis plane, and the pool with stage 2's quarter planes); the next
// analysis takes them again, laid out for the largest image, and an
// instance used that way compresses exactly as a fresh one.
TEST(DrvAnalysisPlane, ARenderReleasesItAndTheNextAnalysisTakesItAgain)
{
    for (const Format format : {kRGB8, kRGBx16}) {
        Image small = MakeScene(120, 90, format, 3);
        Image large = MakeScene(kPlaneTestWidth, kPlaneTestHeight, format, 4);
        const Image expectedLarge = FreshlyCompressed(large);
        const Image expectedSmall = FreshlyCompressed(small);

        TestMemory::Reset();
        Session session(kPlaneTestWidth, kPlaneTestHeight);
        ASSERT_EQ(session.init_result, DRV_SUCCESS);
        const int64_t setUp = TestMemory::Live();
        const uint32_t analysisStrips = AnalysisStrips(*session.handle);
        ASSERT_GT(session.handle->lum.strip_count, 1u);
        ASSERT_GE(session.handle->pool.strip_count, 1u);

        Image out = small;
        ASSERT_EQ(session.AnalyseAndProcess(small, 64), DRV_SUCCESS);
        EXPECT_EQ(TestMemory::Live(), setUp) << "processing keeps the plane until a render is framed";
        ASSERT_EQ(session.Render(small, out, 70, Strips(small.height, 64)), DRV_SUCCESS);
        EXPECT_EQ(out.bytes, expectedSmall.bytes);
        EXPECT_EQ(session.handle->lum.data, nullptr);
        EXPECT_EQ(session.handle->pool.data, nullptr);
        EXPECT_EQ(session.handle->quarter_b.data, nullptr);
        EXPECT_EQ(TestMemory::Live(), setUp - analysisStrips);

        Image largeOut = large;
        ASSERT_EQ(session.AnalyseAndProcess(large, 64), DRV_SUCCESS);
        EXPECT_EQ(TestMemory::Live(), setUp);
        ASSERT_EQ(session.Render(large, largeOut, 70, Strips(large.height, 64)), DRV_SUCCESS);
        EXPECT_EQ(largeOut.bytes, expectedLarge.bytes) << "depth " << format.depth;
    }
}

// An instance that has analysed and rendered an image once, and what a
// fresh instance makes of it.
class DrvAnalysisPlaneRendered : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(session.AnalyseAndProcess(image, 64), DRV_SUCCESS);
        ASSERT_EQ(RenderAgain(), DRV_SUCCESS);
    }
    int32_t RenderAgain() { return session.Render(image, out, 70, Strips(image.height, 64)); }

    Image image = MakeScene(kPlaneTestWidth, kPlaneTestHeight, kRGB8, 6);
    const Image expected = FreshlyCompressed(image);
    Session session{kPlaneTestWidth, kPlaneTestHeight};
    Image out = image;
};

// A render framed in the middle of an analysis keeps the rows analysed so
// far: the analysis completes as if nothing had come between.
TEST_F(DrvAnalysisPlaneRendered, ARenderFramedMidAnalysisKeepsThePlane)
{
    // The image stays framed: a new analysis may start without PreAnalyze.
    ASSERT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 0, 300)), DRV_SUCCESS);
    ASSERT_EQ(DrvDRC_PreRender(session.handle, {image.width, image.height, kRGB8.Properties(), nullptr, 70}),
              DRV_SUCCESS);
    EXPECT_NE(session.handle->lum.data, nullptr);
    ASSERT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(image, 300, 400)), DRV_SUCCESS);
    ASSERT_EQ(DrvDRC_PostAnalyze(session.handle, {&session.parameters, 1, 0}), DRV_SUCCESS);
    ASSERT_EQ(DrvDRC_Process(session.handle, session.parameters), DRV_SUCCESS);
    ASSERT_EQ(RenderAgain(), DRV_SUCCESS);
    EXPECT_EQ(out.bytes, expected.bytes);
}

// Taking the planes again can fail at any strip, whether a new framing or
// the first block of an analysis of the framed image takes them: the call
// answers -3, nothing is held, and the instance analyses once memory is
// there.
TEST_F(DrvAnalysisPlaneRendered, ATakeThatFailsHoldsNothing)
{
    const uint32_t analysisStrips = AnalysisStrips(*session.handle);
    const struct {
        const char* taker;
        int32_t (*take)(State*, Image&);
    } takers[] = {
        {"framing", [](State* handle, Image& framed) {
             return DrvDRC_PreAnalyze(handle, {framed.width, framed.height, kRGB8.Properties()});
         }},
        {"first block", [](State* handle, Image& framed) {
             return DrvDRC_AnalyzeBlock(handle, Block(framed, 0, 64));
         }},
    };
    for (const auto& taker : takers) {
        for (int64_t failAt = 0; failAt < analysisStrips; ++failAt) {
            TestMemory::Reset(failAt);
            EXPECT_EQ(taker.take(session.handle, image), DRV_ERROR_ALLOCATION) << taker.taker << " " << failAt;
            EXPECT_EQ(TestMemory::Live(), 0) << taker.taker << " " << failAt;
            EXPECT_EQ(session.handle->lum.data, nullptr) << taker.taker;
            EXPECT_EQ(session.handle->pool.data, nullptr) << taker.taker;
        }
        TestMemory::Reset();
        ASSERT_EQ(session.AnalyseAndProcess(image, 64), DRV_SUCCESS) << taker.taker;
        ASSERT_EQ(RenderAgain(), DRV_SUCCESS) << taker.taker;
        EXPECT_EQ(out.bytes, expected.bytes) << taker.taker;
    }
}

} // namespace
