#include "ZarvelGLView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ZarvelErrors.h"
#include "support/PreviewFixture.h"

namespace {

class GLViewInit : public PreviewFixture {};

struct FitCase {
    int imageWidth, imageHeight, paneWidth, paneHeight;
    float magnification;
    VPoint origin;
};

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
    EXPECT_EQ(base.PlatformView(), view.get());
    base.SetModel(&model);
    ZarvelScene empty(1, 1, 0, 0, 0, 10);
    EXPECT_EQ(base.Init(view.get(), empty), kZarvelBadArgument);
    EXPECT_NE(EventLog().find("Event (1005)"), std::string::npos);
}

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
    MakePreview(5000, 2000, 300, 300);
    ZarvelGLView base;
    base.SetModel(&model);
    ZarvelScene scene = model.m_imageScene;
    ASSERT_EQ(base.Init(view.get(), scene), 0);
    for (const float mag : {0.06f, 0.5f, 1.0f, 3.0f, 8.0f}) {
        base.SetMagnification(mag);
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

} // namespace
