/*
 * Checks how the base view fits an image into its pane, limits its magnification and converts
 * between pane and image points. Each test builds a pane and model with MakePreview, gives the
 * view the model and then calls Init, which works out the magnification and draw origin. The
 * conversion tests replace both values afterwards, so they don't depend on the fit. VPoint is
 * written {v, h}, vertical first, in all the tables.
 */
#include "ZarvelGLView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ZarvelErrors.h"
#include "support/PreviewFixture.h"

namespace {

class GLViewInit : public PreviewFixture {
protected:
    // The base view over a 5000 x 2000 image in a 300 x 300 pane.
    void InitWideImage(ZarvelGLView& base)
    {
        MakePreview(5000, 2000, 300, 300);
        base.SetModel(&model);
        ZarvelScene scene = model.m_imageScene;
        // A failed ASSERT returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_EQ(base.Init(view.get(), scene), 0);
    }
};

struct FitCase {
    int imageWidth, imageHeight, paneWidth, paneHeight;
    float magnification;
    VPoint origin;
};

// The magnification is the smallest of 1, pane width / image width and pane height / image height.
// For 5000 x 2000 in 300 x 300 that is min(1, 0.06, 0.15) = 0.06, which gives 300 x 120 pixels and
// a vertical origin of (300 - 120) / 2 = 90. Odd differences are truncated: (301 - 100) / 2 = 100.
TEST_F(GLViewInit, FitsTheImageCentredAndNeverPastActualSize)
{
    const FitCase cases[] = {
        {5000, 2000, 300, 300, 0.06f, {90, 0}},   // 300 x 120 pixels
        {2000, 5000, 300, 300, 0.06f, {0, 90}},
        {100, 50, 301, 300, 1.0f, {125, 100}},    // odd difference: the extra pixel right
        {100, 51, 300, 300, 1.0f, {124, 100}},    // and at the bottom
        {600, 600, 300, 200, 1.0f / 3.0f, {0, 50}},
        {300, 300, 300, 300, 1.0f, {0, 0}},
    };
    for (const FitCase& c : cases) {
        MakePreview(c.imageWidth, c.imageHeight, c.paneWidth, c.paneHeight);
        ZarvelGLView base;
        base.SetModel(&model);
        ZarvelScene scene = model.m_imageScene;
        ASSERT_EQ(base.Init(view.get(), scene), 0);
        EXPECT_FLOAT_EQ(base.Magnification(), c.magnification) << c.imageWidth << "x" << c.imageHeight;
        VPoint origin{};
        base.GetDrawOrigin(&origin);
        EXPECT_EQ(origin, c.origin) << c.imageWidth << "x" << c.imageHeight << " in " << c.paneWidth;
    }
}

TEST_F(GLViewInit, WithoutAModelOrPixelsItFailsButKeepsTheView)
{
    MakePreview(10, 10, 64, 64);
    ZarvelGLView base;
    ZarvelScene scene = model.m_imageScene;
    EXPECT_EQ(base.Init(view.get(), scene), kZarvelBadArgument);
    // The platform view is kept even though Init failed for want of a model.
    EXPECT_EQ(base.PlatformView(), view.get());
    base.SetModel(&model);
    // The width is 0 and the height 10: one empty side is enough to be refused.
    ZarvelScene empty(1, 1, 0, 0, 0, 10);
    EXPECT_EQ(base.Init(view.get(), empty), kZarvelBadArgument);
    EXPECT_NE(EventLog().find("Event (1005)"), std::string::npos);
}

// The minimum is 64 divided by the larger side: 64 / 6400 = 0.01, and 64 / 128 = 0.5 where the
// height is the larger. An image of 64 pixels can't be made smaller than actual size.
TEST_F(GLViewInit, MinimumMagnificationShowsSixtyFourPixelsOfTheLargerSide)
{
    const struct {
        int width, height;
        float minMag;
    } cases[] = {{6400, 4000, 0.01f}, {64, 40, 1.0f}, {40, 128, 0.5f}, {5000, 2000, 0.0128f}};
    for (const auto& c : cases) {
        MakePreview(c.width, c.height, 64, 64);
        ZarvelGLView base;
        base.SetModel(&model);
        ZarvelScene scene = model.m_imageScene;
        ASSERT_EQ(base.Init(view.get(), scene), 0);
        EXPECT_FLOAT_EQ(base.GetMinMag(), c.minMag) << c.width << "x" << c.height;
        EXPECT_EQ(base.GetMaxMag(), 8.0f);
    }
}

TEST_F(GLViewInit, LocalAndImagePointsRoundTripWithinAPixel)
{
    ZarvelGLView base;
    ASSERT_NO_FATAL_FAILURE(InitWideImage(base));
    for (const float mag : {0.06f, 0.5f, 1.0f, 3.0f, 8.0f}) {
        base.SetMagnification(mag);
        // A negative origin keeps local - origin positive for the whole grid, so adding 0.5 and
        // truncating rounds to the nearest pixel.
        base.SetDrawOrigin(VPoint{-37, -1234});
        // One pixel, or half an image pixel when image pixels are larger.
        const int tolerance = std::max(1, static_cast<int>(mag / 2));
        for (int v = 0; v < 300; v += 37)
            for (int h = 0; h < 300; h += 41) {
                VPoint point{v, h};
                base.LocalToImagePoint(&point);
                base.ImageToLocalPoint(&point);
                EXPECT_LE(std::abs(point.h - h), tolerance) << mag;
                EXPECT_LE(std::abs(point.v - v), tolerance) << mag;
            }
    }
}

// Points worked out by hand: image = (local - origin) / magnification and
// local = image x magnification + origin, each plus 0.5 and truncated.
TEST_F(GLViewInit, LocalAndImagePointsFollowTheOriginAndMagnification)
{
    ZarvelGLView base;
    ASSERT_NO_FATAL_FAILURE(InitWideImage(base));
    enum Way { kToImage, kToLocal };
    struct Case {
        // Chooses which of the two points is the input; the other one is the expected result.
        Way way;
        float mag;
        VPoint origin;  // {v, h}
        VPoint local;
        VPoint image;
    };
    // The fourth row gives h = (0 + 37) / 0.5 = 74. In the row that maps image point {1, 1} at
    // 0.5, v = 0.5 + 5 + 0.5 = 6 and h = 0.5 - 37 + 0.5 = -36, so a negative result that is
    // already whole stays as it is.
    const Case cases[] = {
        {kToImage, 4.0f, {20, 10}, {60, 50}, {10, 10}},
        {kToImage, 4.0f, {20, 10}, {21, 12}, {0, 1}},   // v 0.25 rounds down, h 0.5 up
        {kToImage, 0.5f, {5, -37}, {105, 63}, {200, 200}},
        {kToImage, 0.5f, {5, -37}, {5, 0}, {0, 74}},
        {kToImage, 3.0f, {0, 0}, {11, 10}, {4, 3}},     // 3.67 and 3.33
        {kToLocal, 4.0f, {20, 10}, {60, 50}, {10, 10}},
        {kToLocal, 4.0f, {20, 10}, {48, 22}, {7, 3}},
        {kToLocal, 0.5f, {5, -37}, {105, 63}, {200, 200}},
        {kToLocal, 0.5f, {5, -37}, {6, -36}, {1, 1}},   // half a pixel rounds up
        {kToLocal, 3.0f, {0, 0}, {12, 9}, {4, 3}},
    };
    for (const Case& c : cases) {
        base.SetMagnification(c.mag);
        base.SetDrawOrigin(c.origin);
        VPoint point = c.way == kToImage ? c.local : c.image;
        if (c.way == kToImage)
            base.LocalToImagePoint(&point);
        else
            base.ImageToLocalPoint(&point);
        const VPoint expected = c.way == kToImage ? c.image : c.local;
        EXPECT_EQ(point.h, expected.h) << c.mag << " local " << c.local.h << "," << c.local.v;
        EXPECT_EQ(point.v, expected.v) << c.mag << " local " << c.local.h << "," << c.local.v;
    }
}

} // namespace
