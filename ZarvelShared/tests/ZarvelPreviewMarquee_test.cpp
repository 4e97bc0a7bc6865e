/*
 * Drives ZarvelPreviewMarquee through whole drag sessions of start, tickle and stop, and checks
 * the rectangle in view and image coordinates. The magnification is set on the marquee's scene
 * before the session starts, since it links the two systems.
 */
#include "ZarvelPreviewMarquee.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct DragCase {
    float mag;
    VPoint anchor, to;
    VRect imageRect;  // getMarqueeRect in image coordinates
    VRect viewRect;   // and at its magnification
};

// Points are v, h and rectangles top, left, bottom, right. In the third case, at magnification 2,
// the view rectangle 3, 20, 10, 25 is halved to 1.5, 10, 5, 12.5 and rounded to 2, 10, 5, 13.
TEST(PreviewMarquee, ADragSpansTheAnchorAndThePointInEveryDirection)
{
    const DragCase cases[] = {
        {1.0f, {10, 20}, {40, 70}, {10, 20, 40, 70}, {10, 20, 40, 70}},
        {1.0f, {40, 70}, {10, 20}, {10, 20, 40, 70}, {10, 20, 40, 70}},  // up and to the left
        {2.0f, {10, 20}, {3, 25}, {2, 10, 5, 13}, {3, 20, 10, 25}},     // far edges land on the pixels
        {0.5f, {8, 30}, {2, 7}, {4, 14, 16, 60}, {2, 7, 8, 30}},
    };
    for (const DragCase& c : cases) {
        ZarvelPreviewMarquee marquee;
        marquee.m_marqueeScene.m_hMag = marquee.m_marqueeScene.m_vMag = c.mag;
        marquee.startMarqueeSession(c.anchor);
        // An intermediate point that must leave no trace: the rectangle follows the last tickle
        // only.
        marquee.tickleMarqueeSession(VPoint{c.anchor.v + 1, c.anchor.h + 1});
        marquee.tickleMarqueeSession(c.to);
        VRect rect{};
        marquee.getMarqueeRect(&rect, ZarvelPreviewMarquee::kViewCoords);
        EXPECT_EQ(rect, c.viewRect) << c.mag;
        EXPECT_EQ(rect.right, std::max(c.anchor.h, c.to.h)) << c.mag;
        marquee.getMarqueeRect(&rect, ZarvelPreviewMarquee::kImageCoords);
        EXPECT_EQ(rect, c.imageRect) << c.mag;
        marquee.stopMarqueeSession(c.to);
        EXPECT_TRUE(marquee.m_marqueeScene.hasPixels());
    }
}

TEST(PreviewMarquee, AClickWithoutADragLeavesNoRectangle)
{
    ZarvelPreviewMarquee marquee;
    marquee.m_marqueeScene.m_hMag = marquee.m_marqueeScene.m_vMag = 4.0f;
    marquee.startMarqueeSession(VPoint{12, 13});
    marquee.tickleMarqueeSession(VPoint{12, 14}); // under one pixel high
    marquee.stopMarqueeSession(VPoint{12, 14});
    EXPECT_EQ(marquee.m_marqueeScene.m_width, 0.0f);
    EXPECT_EQ(marquee.m_marqueeScene.m_left, 0.0f);
    VRect untouched{1, 2, 3, 4};
    // An unknown coordinate system must leave the caller's rectangle as it was.
    marquee.getMarqueeRect(&untouched, static_cast<ZarvelPreviewMarquee::CoordSystem>(7));
    EXPECT_EQ(untouched, (VRect{1, 2, 3, 4}));
    marquee.reset();
    EXPECT_EQ(marquee.m_marqueeScene, ZarvelScene());
}

} // namespace
