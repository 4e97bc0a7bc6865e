/*
 * Checks the drawing helpers in three ways: paths by their bounds and by points inside and
 * outside, colours by their components, and fills by painting into an image and reading pixels
 * back. The gradient colour functions work on a ShadingInfo and a position from 0 to 1, while the
 * fills take the colours directly and draw through a ZVWCanvas that knows the height and whether y
 * is flipped. A painter has to be finished before its image is read.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include "ZVWDrawing.h"
#include "ZVWSkin.h"
#include "ZVWTestApp.h"

using namespace ZVWDrawing;

TEST(ZVWDrawing, RoundedRectAndPlateOfNoHeightAppendNothing)
{
    // Zero and negative heights are both refused, which gives an empty path instead of an inverted
    // one.
    for (qreal height : {0.0, -3.0}) {
        EXPECT_TRUE(RoundedRectPath(QRectF(0, 0, 50, height), 4).isEmpty());
        EXPECT_TRUE(PlatePath(QRectF(0, 0, 50, height)).isEmpty());
    }
    EXPECT_FALSE(RoundedRectPath(QRectF(0, 0, 0, 10), 4).isEmpty()) << "only the height is tested";
    const QRectF bounds = RoundedRectPath(QRectF(10, 20, 60, 30), 5).boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 50, 1e-9);
}

TEST(ZVWDrawing, PlateHasSemicircularEnds)
{
    const QPainterPath plate = PlatePath(QRectF(0, 0, 100, 20));
    EXPECT_NEAR(plate.boundingRect().width(), 100, 1e-9);
    EXPECT_TRUE(plate.contains(QPointF(10, 10)));
    // The round end has a radius of 10 around (10, 10). The point (1, 1) is about 12.7 away from
    // that centre, whereas (50, 1) lies on the straight part and is inside.
    EXPECT_FALSE(plate.contains(QPointF(1, 1))) << "the corner lies outside the round end";
    EXPECT_TRUE(plate.contains(QPointF(50, 1)));
}

TEST(ZVWDrawing, TrianglesPointByOrientation)
{
    const QRectF box(0, 0, 10, 10);
    // Both points of a case lie at the same distance from the tip, where the triangle is narrow:
    // one on its axis, the other 4 to the side. A triangle pointing elsewhere fails at least one
    // check.
    struct Case {
        unsigned orientation;
        QPointF inside;
        QPointF outside;
    };
    // y up: "up" has its tip at y = 10.
    const Case cases[] = {
        {0, {5, 8}, {1, 8}},  // up: the tip at the top
        {1, {5, 2}, {1, 2}},  // down
        {2, {2, 5}, {2, 1}},  // left
        {3, {8, 5}, {8, 1}},  // right
        {7, {8, 5}, {8, 1}},  // any other points right
    };
    for (const Case& c : cases) {
        // Names the orientation in a failure message, as the loop runs the same two checks for all
        // cases.
        SCOPED_TRACE(c.orientation);
        const QPainterPath triangle = TrianglePath(box, c.orientation);
        EXPECT_TRUE(triangle.contains(c.inside));
        EXPECT_FALSE(triangle.contains(c.outside));
    }
}

TEST(ZVWDrawing, ShadedColoursAtKnownPoints)
{
    const ShadingInfo info = MakeShadingInfo(QColor(0, 0, 0), QColor(200, 100, 40));
    EXPECT_EQ(LinearShadedColor(info, 0).red(), 0);
    EXPECT_EQ(LinearShadedColor(info, 1).red(), 200);
    EXPECT_EQ(LinearShadedColor(info, 0.5).green(), 50);
    // The bilinear shading reaches the second colour at 0.5 and is back at the first at 1, so 0.25
    // is half way: 200 / 2 = 100.
    EXPECT_EQ(BilinearShadedColor(info, 0.25).red(), 100) << "half way to the second colour";
    EXPECT_EQ(BilinearShadedColor(info, 0.5).blue(), 40);
    EXPECT_EQ(BilinearShadedColor(info, 1.0).red(), 0);
    const ShadingInfo invalid = MakeShadingInfo(QColor(), QColor(Qt::white));
    EXPECT_EQ(LinearShadedColor(invalid, 0).alpha(), 0) << "an invalid colour contributes zeros";
}

TEST(ZVWDrawing, LinearFillShowsTheStartColourAlongTheBottomOfAnUnflippedPath)
{
    ZVWTestApp();
    QImage image = ZVWBlankImage(20, 40, Qt::blue);
    {
        // The inner scope destroys the painter, and so ends the painting, before the pixels are
        // read.
        QPainter qp(&image);
        // Not flipped means y grows upwards: in a canvas 40 high, the path from y = 0 to 20 covers
        // image rows 39 up to 20, and rows 0 to 19 stay blue.
        ZVWCanvas canvas(qp, 40, false);
        LinearGradientFill(canvas, RoundedRectPath(QRectF(0, 0, 20, 20), 0), Qt::black, Qt::white);
    }
    EXPECT_LT(ZVWGreyAt(image, 10, 39), 20) << "start colour at the bottom";
    EXPECT_GT(ZVWGreyAt(image, 10, 21), 220) << "end colour at the top of the path";
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::blue)) << "nothing outside the path";
}

TEST(ZVWDrawing, BilinearFillPutsTheOuterColourInTheMiddle)
{
    ZVWTestApp();
    QImage image = ZVWBlankImage(10, 40);
    {
        QPainter qp(&image);
        ZVWCanvas canvas(qp, 40, true);
        // White, given first, lands in the middle and black at both ends. That is the reverse of
        // BilinearShadedColor, where the second colour is the one in the middle.
        BilinearGradientFill(canvas, RoundedRectPath(QRectF(0, 0, 10, 40), 0), Qt::white, Qt::black);
    }
    EXPECT_LT(ZVWGreyAt(image, 5, 0), 20);
    EXPECT_GT(ZVWGreyAt(image, 5, 20), 235);
    EXPECT_LT(ZVWGreyAt(image, 5, 39), 20);
}

TEST(ZVWDrawing, LighterColourByBrightness)
{
    // Four cases by brightness: a pale bright colour goes to full value and gains saturation (0.1
    // to 0.35), a dark one goes from 0.3 to 0.6 with hue and saturation kept, a middle one gains
    // 0.25, and a bright saturated one drops from 0.6 to 0.2 in saturation.
    const QColor bright = LighterColor(QColor::fromHsvF(0.5f, 0.1f, 0.95f));
    EXPECT_NEAR(bright.valueF(), 1.0, 1e-3);
    EXPECT_NEAR(bright.hsvSaturationF(), 0.35, 1e-3);
    const QColor dark = LighterColor(QColor::fromHsvF(0.25f, 0.5f, 0.3f));
    EXPECT_NEAR(dark.valueF(), 0.6, 1e-3);
    EXPECT_NEAR(dark.hsvHueF(), 0.25, 1e-3);
    EXPECT_NEAR(dark.hsvSaturationF(), 0.5, 1e-3);
    const QColor middle = LighterColor(QColor::fromHsvF(0.25f, 0.5f, 0.5f));
    EXPECT_NEAR(middle.valueF(), 0.5 + 0.25, 1e-3);
    const QColor saturated = LighterColor(QColor::fromHsvF(0.25f, 0.6f, 0.95f));
    EXPECT_NEAR(saturated.hsvSaturationF(), 0.6 - 0.1 - 0.3, 1e-3);
}

TEST(ZVWDrawing, ColourVariants)
{
    EXPECT_NEAR(DisabledColor(QColor(10, 20, 30, 200)).alpha(), 100, 1);
    const QColor yellow = LightYellowColor();
    EXPECT_NEAR(yellow.hsvHueF(), 0.2, 1e-3);
    EXPECT_NEAR(yellow.hsvSaturationF(), 0.2, 1e-3);
    // An accent has full saturation whatever the input had, and half the value: 0.8 becomes 0.4.
    const QColor accent = AccentColor(QColor::fromHsvF(0.6f, 0.3f, 0.8f));
    EXPECT_NEAR(accent.valueF(), 0.4, 1e-3);
    EXPECT_NEAR(accent.hsvSaturationF(), 1.0, 1e-3);
}

TEST(ZVWDrawing, XHeightOfTheSystemFontAtTwelvePointsIsItsOwn)
{
    ZVWTestApp();
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(12);
    // At 12 points the expected height comes from the font's own metrics. At 11 it is a fixed
    // number that must come out whatever font the system supplies.
    EXPECT_DOUBLE_EQ(FixedXHeight(system), QFontMetricsF(system).xHeight());
    system.setPointSizeF(11);
    EXPECT_NEAR(FixedXHeight(system), 6.912598, 1e-5);
}

// The title shadow darkens the panel below and to the right of the
// glyphs, and nowhere without one.
TEST(ZVWSkin, TitleShadowFallsBelowAndRightOfTheText)
{
    ZVWTestApp();
    auto darkest = [](const QImage& image) {
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    const ZVWSkin::Shadow shadow = ZVWSkin::TitleShadow();
    for (bool withShadow : {false, true}) {
        // The panel is grey 78 and the text a lighter 175, so a pixel darker than 78 can only come
        // from the shadow.
        QImage image = ZVWBlankImage(80, 30, ZVWSkin::Grey(78));
        QPainter painter(&image);
        ZVWSkin::DrawText(painter, QRectF(5, 5, 70, 20), Qt::AlignLeft | Qt::AlignTop, "IIII", ZVWSkin::Grey(175),
                          withShadow ? &shadow : nullptr);
        painter.end();
        if (withShadow)
            EXPECT_LT(darkest(image), 60);
        else
            EXPECT_GE(darkest(image), 78);
    }
}
