/*
 * Draws painters onto small black images and reads the pixels back to see where paint landed and
 * how bright it is. Paint wraps a QPainter in a ZVWCanvas that knows the view's height and
 * flippedness, and runs the painter over the whole rectangle; Painted turns one row or column of
 * the result into a list of positions. Tests that need several drawings on one image, or a preset
 * pen and brush, build the canvas themselves. The view and window tests use real widgets, so they
 * call ZVWTestApp first: Qt needs its application object before a widget is made.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ZVWPainters.h"
#include "ZVWSkin.h"
#include "ZVWTestApp.h"
#include "ZVWViews.h"

namespace {

// Paints one painter over a view-sized image of the given flippedness,
// white on black.
QImage Paint(const ZVWPainter& painter, int width, int height, bool flipped)
{
    // Declared before the painter, so it is destroyed after it: a QPainter must not outlive the
    // device it draws on.
    QImage image = ZVWBlankImage(width, height);
    QPainter qp(&image);
    ZVWCanvas canvas(qp, height, flipped);
    painter.DrawRect(canvas, QRectF(0, 0, width, height));
    return image;
}

// The rows (along the column x) or the columns (along the row y) that
// carry any paint.
std::vector<int> Painted(const QImage& image, int x, int y)
{
    std::vector<int> found;
    // A negative x is the mark for scanning along a row; PaintedColumns passes -1 for it. The
    // coordinate that is not in use is ignored.
    const bool alongColumn = x >= 0;
    const int count = alongColumn ? image.height() : image.width();
    for (int i = 0; i < count; ++i)
        if (ZVWGreyAt(image, alongColumn ? x : i, alongColumn ? i : y) > 0)
            found.push_back(i);
    return found;
}
std::vector<int> PaintedRows(const QImage& image, int x)
{
    return Painted(image, x, -1);
}
std::vector<int> PaintedColumns(const QImage& image, int y)
{
    return Painted(image, -1, y);
}

} // namespace

TEST(ZVWCanvas, ConvertsUnflippedCoordinatesAtKnownPoints)
{
    QImage image = ZVWBlankImage(100, 20);
    QPainter qp(&image);
    ZVWCanvas unflipped(qp, 20, false);
    // Unflipped views count y upwards, so a point maps to height - y: 15 becomes 20 - 15 = 5. A
    // rectangle maps by its upper edge: y = 2 with height 18 reaches 20, which is Qt's top, 0.
    // FromQt goes back the same way: 20 - (0 + 18) = 2.
    EXPECT_EQ(unflipped.ToQt(QPointF(0, 0)), QPointF(0, 20));
    EXPECT_EQ(unflipped.ToQt(QPointF(30, 15)), QPointF(30, 5));
    EXPECT_EQ(unflipped.ToQt(QRectF(0, 2, 100, 18)), QRectF(0, 0, 100, 18));
    EXPECT_EQ(unflipped.FromQt(QRectF(0, 0, 100, 18)), QRectF(0, 2, 100, 18));
    ZVWCanvas flipped(qp, 20, true);
    EXPECT_EQ(flipped.ToQt(QPointF(30, 15)), QPointF(30, 15));
    EXPECT_EQ(flipped.ToQt(QRectF(0, 2, 100, 18)), QRectF(0, 2, 100, 18));
}

// Both edge painters land on the visual edge whatever the flippedness; half
// of the line falls outside the view, so one image row carries it.
TEST(ZVWPainters, EdgeLinesLieOnTheVisualEdgeOfFlippedAndUnflippedViews)
{
    ZVWBottomLinePainter bottom(Qt::white);
    ZVWTopLinePainter top(Qt::white);
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        EXPECT_EQ(PaintedRows(Paint(bottom, 100, 20, flipped), 50), std::vector<int>{19});
        EXPECT_EQ(PaintedRows(Paint(top, 100, 20, flipped), 50), std::vector<int>{0});
    }
    // The lines are centred on x = 0 and x = 100, so their inner halves fall in columns 0 and 99.
    EXPECT_EQ(PaintedColumns(Paint(ZVWLeftLinePainter(Qt::white), 100, 20, false), 10), std::vector<int>{0});
    EXPECT_EQ(PaintedColumns(Paint(ZVWRightLinePainter(Qt::white), 100, 20, false), 10), std::vector<int>{99});
}

TEST(ZVWPainters, ToolbarBandLeavesTheBottomTwoPointsToItsLine)
{
    const ZVWToolbarPainter toolbar(ZVWSkin::Grey(100), Qt::white);
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        const QImage image = Paint(toolbar, 100, 30, flipped);
        EXPECT_EQ(ZVWGreyAt(image, 50, 0), 100);
        EXPECT_EQ(ZVWGreyAt(image, 50, 27), 100);
        EXPECT_EQ(ZVWGreyAt(image, 50, 28), 0) << "the gap between band and line";
        // Half a point of white over black gives about 127. Being above the band's 100, it can't
        // be the band reaching down this far.
        EXPECT_GT(ZVWGreyAt(image, 50, 29), 100) << "the line's inner half";
    }
}

TEST(ZVWPainters, SpacerStrokesItsInsetOutlineAndLinesEveryThreePoints)
{
    const QImage image = Paint(ZVWSpacerPainter(Qt::white), 10, 20, false);
    // Lines at x = 2 (the outline's left edge) and 5, the outline's right
    // edge at 8; no line at 8 from the stepping (8 is not below 8). Each
    // line straddles its pixel boundary: x = 2 paints columns 1 and 2.
    const std::vector<int> painted = PaintedColumns(image, 10);
    // The lines at 2, 5 and 8 each give the column before and the column after their boundary: 1
    // and 2, 4 and 5, 7 and 8. Columns 3 and 6 stay black between them.
    EXPECT_EQ(painted, (std::vector<int>{1, 2, 4, 5, 7, 8}));
    EXPECT_EQ(ZVWGreyAt(image, 0, 10), 0) << "black fill outside the outline";
}

TEST(ZVWPainters, ListDrawsInOrderAndRemovesEveryOccurrence)
{
    ZVWPainterList list;
    auto grey = ZVWMakePainter<ZVWFillRectPainter>(ZVWSkin::Grey(60));
    auto white = ZVWMakePainter<ZVWFillRectPainter>(Qt::white);
    list.AddPainter(white);
    list.AddPainter(grey);
    EXPECT_EQ(ZVWGreyAt(Paint(list, 4, 4, false), 1, 1), 60) << "the later painter draws over";
    list.AddPainter(white);
    EXPECT_EQ(ZVWGreyAt(Paint(list, 4, 4, false), 1, 1), 255);
    // The list holds white, grey, white at this point; one call takes out both whites and leaves
    // the grey one.
    list.RemovePainter(white);
    EXPECT_EQ(list.Count(), 1u);
    // With one painter in the list, index 5 lies past the end and is refused, while index 1, equal
    // to the count, appends.
    EXPECT_FALSE(list.InsertPainter(white, 5));
    EXPECT_TRUE(list.InsertPainter(white, 1));
    EXPECT_EQ(ZVWGreyAt(Paint(list, 4, 4, false), 1, 1), 255);
}

// A thin line drawn for one drawing never changes the next one's width.
TEST(ZVWPainters, EachDrawingRestoresThePainterState)
{
    QImage image = ZVWBlankImage(20, 20);
    QPainter qp(&image);
    ZVWCanvas canvas(qp, 20, true);
    // The line covers y from 5.25 to 5.75, half of row 5, so it shows at about half brightness.
    // The frame's top edge at 10.5 fills row 10 exactly when it is one point wide; if the
    // half-point width carried over, that row would be dimmed as well.
    canvas.StrokeLine({0, 5.5}, {20, 5.5}, Qt::white, 0.5);
    ZVWFrameRectPainter(Qt::white).DrawRect(canvas, QRectF(2.5, 10.5, 10, 5));
    qp.end();
    EXPECT_LT(ZVWGreyAt(image, 10, 5), 200) << "the half-point line";
    EXPECT_EQ(ZVWGreyAt(image, 8, 10), 255) << "the frame keeps its full point";
}

TEST(ZVWSolidView, ShowsPanelGreyWithPaintersOverIt)
{
    ZVWTestApp();
    ZVWSolidView view;
    view.resize(40, 30);
    QImage plain = view.grab().toImage();
    EXPECT_EQ(QColor(plain.pixel(5, 5)), ZVWSkin::Grey(78));
    EXPECT_EQ(QColor(plain.pixel(39, 29)), ZVWSkin::Grey(78));
    view.AddPainter(std::make_shared<ZVWBottomLinePainter>(Qt::white));
    QImage painted = view.grab().toImage();
    // Half a line of white over the panel's 78 brightens the last row, while row 15 keeps the
    // plain grey.
    EXPECT_GT(qGray(painted.pixel(20, 29)), 78);
    EXPECT_EQ(QColor(painted.pixel(20, 15)), ZVWSkin::Grey(78));
}

TEST(ZVWWindow, RefusesActivationWhileAChildWindowIsAttached)
{
    ZVWTestApp();
    ZVWWindow window;
    EXPECT_TRUE(window.CanBecomeMainWindow());
    // Qt::Tool makes the child a window of its own although it has a parent. Deleting it also
    // takes it off the parent's list of children, which makes the window ready for activation
    // again.
    auto* child = new QWidget(&window, Qt::Tool);
    EXPECT_FALSE(window.CanBecomeMainWindow());
    EXPECT_FALSE(window.CanBecomeKeyWindow());
    EXPECT_FALSE(window.AcceptsFirstResponder());
    delete child;
    EXPECT_TRUE(window.CanBecomeKeyWindow());
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
}

// Painters without a colour draw alike: every one in the colour the
// QPainter holds, none in a colour of its own and none not at all.
TEST(ZVWPainters, PaintersWithoutAColourDrawInTheCurrentColour)
{
    const ZVWFillRectPainter fill{QColor()};
    const ZVWFrameRectPainter frame{QColor()};
    const ZVWTopLinePainter top{QColor()};
    const ZVWBottomLinePainter bottom{QColor()};
    const ZVWLeftLinePainter left{QColor()};
    const ZVWRightLinePainter right{QColor()};
    const ZVWLinePainter line(QColor(), QPointF(0, 10), QPointF(40, 10));
    const ZVWSpacerPainter spacer{QColor()};
    const ZVWToolbarPainter toolbar{QColor(), QColor()};
    // References keep the painters' own types; a copy into a base-class member would lose the
    // derived drawing code.
    const struct {
        const char* name;
        const ZVWPainter& painter;
    } painters[] = {{"fill", fill},   {"frame", frame}, {"top", top},       {"bottom", bottom},  {"left", left},
                    {"right", right}, {"line", line},   {"spacer", spacer}, {"toolbar", toolbar}};
    // Red is five times green and blue here, and mixing with black keeps that ratio: half coverage
    // gives 100, 20, 20. The threshold of three therefore accepts blended edges but not white or
    // grey.
    const QColor current(200, 40, 40);
    for (const auto& c : painters) {
        SCOPED_TRACE(c.name);
        QImage image = ZVWBlankImage(40, 20);
        {
            // The inner block ends the painter before the pixels are read. Pen and brush get the
            // same colour, so strokes and fills are judged alike.
            QPainter qp(&image);
            qp.setPen(current);
            qp.setBrush(current);
            ZVWCanvas canvas(qp, 20, false);
            c.painter.DrawRect(canvas, QRectF(0, 0, 40, 20));
        }
        int inCurrent = 0, inOther = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor shown = image.pixelColor(x, y);
                // A painter that draws in black, or not at all, leaves inCurrent at 0 and fails
                // the first check below.
                if (shown == Qt::black)
                    continue;
                // Antialiased edges mix the colour with black.
                const bool reddish = shown.red() > 3 * shown.green() && shown.red() > 3 * shown.blue();
                (reddish ? inCurrent : inOther) += 1;
            }
        EXPECT_GT(inCurrent, 0);
        EXPECT_EQ(inOther, 0);
    }
}
