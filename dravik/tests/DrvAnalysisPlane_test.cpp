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

// Every plane is made at set-up and kept to the end: analysing a new image
// after a render, of any size the set-up takes, needs no memory, so it
// cannot fail for want of it, and compresses exactly as a fresh instance.
TEST(DrvAnalysisPlane, ANewAnalysisAfterARenderNeedsNoMemory)
{
    for (const Format format : {kRGB8, kRGBx16}) {
        Image small = MakeScene(120, 90, format, 3);
        Image large = MakeScene(kPlaneTestWidth, kPlaneTestHeight, format, 4);
        const Image expectedLarge = FreshlyCompressed(large);
        const Image expectedSmall = FreshlyCompressed(small);
        {
            TestMemory::Reset();
            Session session(kPlaneTestWidth, kPlaneTestHeight);
            ASSERT_EQ(session.init_result, DRV_SUCCESS);
            // From here on the first allocation asked for fails.
            TestMemory::Reset(0);
            Image out = small;
            ASSERT_EQ(session.AnalyseAndProcess(small, 64), DRV_SUCCESS);
            ASSERT_EQ(session.Render(small, out, 70, Strips(small.height, 64)), DRV_SUCCESS);
            EXPECT_EQ(out.bytes, expectedSmall.bytes);
            EXPECT_NE(session.handle->lum.data, nullptr);
            EXPECT_NE(session.handle->pool.data, nullptr);

            Image largeOut = large;
            EXPECT_EQ(DrvDRC_PreAnalyze(session.handle, {large.width, large.height, format.Properties()}), DRV_SUCCESS);
            EXPECT_EQ(DrvDRC_AnalyzeBlock(session.handle, Block(large, 0, 64)), DRV_SUCCESS);
            ASSERT_EQ(session.AnalyseAndProcess(large, 64), DRV_SUCCESS);
            ASSERT_EQ(session.Render(large, largeOut, 70, Strips(large.height, 64)), DRV_SUCCESS);
            EXPECT_EQ(largeOut.bytes, expectedLarge.bytes) << "depth " << format.depth;
            EXPECT_EQ(TestMemory::Allocations(), 0);
        }
        TestMemory::Reset();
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

} // namespace
