/*
 * Draws pictures from the KV tables and checks them by size, by name and by sampled pixels,
 * without stored reference images. A lookup by name usually goes through Drawn, which gives
 * straight ARGB32, and helpers such as Alpha and Lightness then read single pixels. Families that
 * follow one rule are tables of cases run through a parameterised test; the rest are single tests.
 * Colour limits are mostly ranges, so small changes in shading pass, while flat fills and files
 * read back must match exactly. The tests share no mutable state and can run in any order; those
 * that write files do so in a temporary folder of their own.
 */
#include "KVPictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Searches the table in order and draws the first picture with this name. The conversion to ARGB32
// gives straight alpha, so a half-clear pixel keeps its full colour values and images from
// different pictures compare in one format.
QImage Drawn(std::span<const KVPicture> pictures, const std::string& name)
{
    for (const KVPicture& picture : pictures)
        if (name == picture.name)
            return picture.draw().convertToFormat(QImage::Format_ARGB32);
    // A non-fatal failure: the calling test goes on with a null image, which is why tests assert
    // the size before they rely on pixels.
    ADD_FAILURE() << "no picture " << name;
    return {};
}

QImage Control(const std::string& name)
{
    return Drawn(KVControlPictures(), name);
}

QImage Cursor(const std::string& name)
{
    return Drawn(KVCursorPictures(), name);
}

// A set makes the comparison independent of the table's order; a name that stands twice counts
// once.
std::set<std::string> Names(std::span<const KVPicture> pictures)
{
    std::set<std::string> names;
    for (const KVPicture& picture : pictures)
        names.insert(picture.name);
    return names;
}

int Alpha(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}
// qGray weighs the channels as (11 R + 16 G + 5 B) / 32 and ignores alpha. A clear black pixel
// therefore reads 0, just like an opaque black one, so alpha has to be checked separately where
// that matters.
int Lightness(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

// Stops at the first pixel that is not fully opaque. An image without pixels gives true, so the
// size must be asserted first.
bool AllOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Alpha(image, x, y) != 255)
                return false;
    return true;
}

// The table cases below print by their picture's name.
template <class Case>
requires requires(const Case& c)
{
    c.name;
}
// GoogleTest finds this overload by argument-dependent lookup, because the case structs live in
// the same namespace. The constraint limits it to types with a name member; without it a failing
// case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct Shape {
    const char* name;
    int width, height;
    bool opaque; // else it has clear corners or a see-through face
};

// Empty on purpose: it only ties the Shape parameter to the test below.
class ControlPictureShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ControlPictureShape, HasItsSizeAndAlpha)
{
    const Shape& shape = GetParam();
    const QImage picture = Control(shape.name);
    // Fatal, because a null image from a failed lookup would count as all opaque in the next
    // check.
    ASSERT_EQ(picture.size(), QSize(shape.width, shape.height));
    EXPECT_EQ(AllOpaque(picture), shape.opaque);
}

// The last argument turns the picture's name into the test's suffix. GoogleTest accepts only
// letters, digits and underscores there and wants each suffix to be unique, so a new picture name
// has to keep to that.
INSTANTIATE_TEST_SUITE_P(Controls, ControlPictureShape,
                         ::testing::Values(Shape{"Vertical_Brightness", 30, 256, true},
                                           Shape{"Vertical_Saturation", 30, 256, true},
                                           Shape{"Horizontal_Contrast", 256, 30, true},
                                           Shape{"Horizontal_Sharpen", 256, 30, true},
                                           Shape{"SliderFull", 256, 30, false}, Shape{"Top_Cap", 30, 6, false},
                                           Shape{"Bottom_Cap", 30, 6, false}, Shape{"Left_Cap", 6, 30, false},
                                           Shape{"Right_Cap", 6, 30, false}, Shape{"red_dot", 50, 50, false},
                                           Shape{"green_dot", 50, 50, false}, Shape{"blue_dot", 50, 50, false},
                                           Shape{"cyan_dot", 50, 50, false}, Shape{"magenta_dot", 50, 50, false},
                                           Shape{"yellow_dot", 50, 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares whole sets, so an extra picture fails just as a missing one does. Adding or removing a
// control picture means changing this list too.
TEST(ControlPictures, AreExactlyThoseTheControlsRead)
{
    const std::set<std::string> expected = {"Vertical_Brightness",
                                            "Vertical_Saturation",
                                            "Horizontal_Contrast",
                                            "Horizontal_Sharpen",
                                            "SliderFull",
                                            "Top_Cap",
                                            "Bottom_Cap",
                                            "Left_Cap",
                                            "Right_Cap",
                                            "red_dot",
                                            "green_dot",
                                            "blue_dot",
                                            "cyan_dot",
                                            "magenta_dot",
                                            "yellow_dot"};
    EXPECT_EQ(Names(KVControlPictures()), expected);
}

TEST(ControlPictures, StripsHaveADarkFrame)
{
    for (const char* name :
         {"Vertical_Brightness", "Vertical_Saturation", "Horizontal_Contrast", "Horizontal_Sharpen"}) {
        const QImage strip = Control(name);
        const int midX = strip.width() / 2, midY = strip.height() / 2;
        // Samples the middle of each side. For a strip of 30 by 256 these are (0, 128), (29, 128),
        // (15, 0) and (15, 255).
        for (const QPoint edge :
             {QPoint(0, midY), QPoint(strip.width() - 1, midY), QPoint(midX, 0), QPoint(midX, strip.height() - 1)})
            EXPECT_LT(Lightness(strip, edge.x(), edge.y()), 40) << name << " at " << edge.x() << "," << edge.y();
    }
}

TEST(ControlPictures, BrightnessRunsFromLightAtTheTopToDarkAtTheBottom)
{
    const QImage strip = Control("Vertical_Brightness");
    const int x = strip.width() / 2;
    // Row 1 and row height - 2 are the outermost rows inside the dark frame; rows 0 and 255 would
    // read as frame, not as gradient.
    EXPECT_GT(Lightness(strip, x, 1), 230);
    EXPECT_LT(Lightness(strip, x, strip.height() - 2), 30);
    // Starts at 2 so that the row above is row 1, not the frame, and ends at row 254. Equal
    // neighbours are allowed; only a row lighter than the one above it fails. The assertion stops
    // at the first such row instead of reporting each one.
    for (int y = 2; y < strip.height() - 1; ++y)
        ASSERT_LE(Lightness(strip, x, y), Lightness(strip, x, y - 1)) << y;
    const QColor middle = strip.pixelColor(x, strip.height() / 2);
    EXPECT_EQ(middle.red(), middle.blue()) << "grey, without a tint";
}

TEST(ControlPictures, WarmthRunsFromASaturatedWarmColourToANearGrey)
{
    // Column 15 is the middle of the 30 pixel width, and rows 1 and 254 are the first and last
    // inside the frame.
    const QColor top = Control("Vertical_Saturation").pixelColor(15, 1);
    const QColor bottom = Control("Vertical_Saturation").pixelColor(15, 254);
    // hsvHue is in degrees and gives -1 for a grey, so a colourless top fails here as well.
    // Saturation and value below run from 0 to 255.
    EXPECT_GE(top.hsvHue(), 10);
    EXPECT_LE(top.hsvHue(), 40);
    EXPECT_GT(top.hsvSaturation(), 150);
    EXPECT_LT(bottom.hsvSaturation(), 40);
    EXPECT_GT(bottom.value(), 150) << "light, not dark";
}

TEST(ControlPictures, ContrastPartsLightAboveAndDarkBelowTowardsTheRight)
{
    const QImage strip = Control("Horizontal_Contrast");
    // Rows at about a quarter and three quarters of the height of 30, one in the upper half and
    // one in the lower half.
    const int upper = 7, lower = 22;
    EXPECT_LT(std::abs(Lightness(strip, 1, upper) - Lightness(strip, 1, lower)), 16) << "both mid grey at the left";
    EXPECT_NEAR(Lightness(strip, 1, upper), 128, 16);
    EXPECT_GT(Lightness(strip, 254, upper), 230);
    EXPECT_LT(Lightness(strip, 254, lower), 30);
    // The ends alone would not show a gradual change; columns 64 and 128 prove that both halves
    // are already moving apart on the way.
    EXPECT_GT(Lightness(strip, 128, upper), Lightness(strip, 64, upper));
    EXPECT_LT(Lightness(strip, 128, lower), Lightness(strip, 64, lower));
}

// The largest difference between neighbouring columns of a row, over a
// stretch of the strip.
int LargestStep(const QImage& strip, int y, int fromX, int toX)
{
    // Stays 0 when the stretch is empty. The loop reads column x + 1, so toX itself is read and
    // must be at most width - 1: the stretch 210 to 250 compares the pairs 210/211 up to 249/250.
    int largest = 0;
    for (int x = fromX; x < toX; ++x)
        largest = std::max(largest, std::abs(Lightness(strip, x + 1, y) - Lightness(strip, x, y)));
    return largest;
}

TEST(ControlPictures, SharpenBarsGrowSharperTowardsTheRight)
{
    const QImage strip = Control("Horizontal_Sharpen");
    const int y = strip.height() / 2;
    // A blurred edge spreads its change over several columns, so each step is small. On the right
    // a single step must cover more than 200 of the 255 levels, which only a hard edge from dark
    // to light does.
    EXPECT_LT(LargestStep(strip, y, 3, 40), 60);
    EXPECT_GT(LargestStep(strip, y, 210, 250), 200);
    // The stretch from 1 to 253 reads columns 1 to 254, which leaves out the frame on both sides.
    // Row 1 is the first row below the frame.
    EXPECT_EQ(LargestStep(strip, 1, 1, 253), 0) << "a plain margin above the bars";
    EXPECT_NEAR(Lightness(strip, 128, 1), 128, 8);
}

// Source-over of a gloss pixel on an opaque cell colour.
QColor Over(QRgb gloss, const QColor& cell)
{
    // Works because the gloss has straight alpha. White with alpha 51 gives a = 0.2, so a cell
    // green of 200 becomes 255 x 0.2 + 200 x 0.8 = 211. Alpha 0 leaves the cell as it is, alpha
    // 255 hides it.
    const double a = qAlpha(gloss) / 255.0;
    return QColor(static_cast<int>(qRed(gloss) * a + cell.red() * (1 - a)),
                  static_cast<int>(qGreen(gloss) * a + cell.green() * (1 - a)),
                  static_cast<int>(qBlue(gloss) * a + cell.blue() * (1 - a)));
}

TEST(ControlPictures, SliderGlossLetsTheHueCellsShowThrough)
{
    const QImage gloss = Control("SliderFull");
    // This colour has a hue of 127 degrees and a saturation of 204, so the blended colour must
    // stay within 6 degrees of that hue and above a saturation of 102.
    const QColor cell(40, 200, 60);
    // Skips the top and bottom rows, which belong to the edge and are not meant to let the cell
    // through.
    for (int y = 1; y < gloss.height() - 1; ++y) {
        const QColor seen = Over(gloss.pixel(gloss.width() / 2, y), cell);
        EXPECT_NEAR(seen.hsvHue(), cell.hsvHue(), 6) << y;
        EXPECT_GT(seen.hsvSaturation(), cell.hsvSaturation() / 2) << y;
    }
    // Lightness reads the gloss's own colour and not its strength, so this compares the tint of
    // the sheen with that of the shade, whatever their alpha.
    EXPECT_GT(Lightness(gloss, 128, 1), Lightness(gloss, 128, 28)) << "sheen above, shade below";
    EXPECT_GT(Alpha(gloss, 0, 15), 180) << "an edge round the cells";
}

// One slider cap; the flag lets the same checks serve caps that lie flat and caps that stand.
struct CapCase {
    const char* name;
    bool upright; // its length runs from top to bottom
};

class CapPicture : public ::testing::TestWithParam<CapCase> {};

TEST_P(CapPicture, IsALitPillWithADarkEdgeAndClearCorners)
{
    const QImage cap = Control(GetParam().name);
    // (along, across) in the cap's own directions.
    const auto at = [&](int along, int across) {
        // Swaps the axes for an upright cap. The middle, at(15, 3), is pixel (15, 3) in Top_Cap of
        // 30 by 6 and pixel (3, 15) in Left_Cap of 6 by 30.
        return GetParam().upright ? QPoint(across, along) : QPoint(along, across);
    };
    const int length = std::max(cap.width(), cap.height()), thickness = std::min(cap.width(), cap.height());
    for (const QPoint corner : {QPoint(0, 0), QPoint(cap.width() - 1, 0), QPoint(0, cap.height() - 1),
                                QPoint(cap.width() - 1, cap.height() - 1)})
        EXPECT_EQ(Alpha(cap, corner.x(), corner.y()), 0);
    const QPoint middle = at(length / 2, thickness / 2);
    EXPECT_EQ(Alpha(cap, middle.x(), middle.y()), 255);
    EXPECT_GT(Lightness(cap, middle.x(), middle.y()), 220);
    // Across 0 is the long side: the top row of a flat cap, the left column of an upright one.
    const QPoint edge = at(length / 2, 0);
    EXPECT_EQ(Alpha(cap, edge.x(), edge.y()), 255);
    EXPECT_LT(Lightness(cap, edge.x(), edge.y()), 80);
    // Three pixels before the far end on the centre line, that is 27 of 30. It has to be more than
    // 40 levels darker than the middle, so a cap with one flat tone along its length fails.
    const QPoint farEnd = at(length - 3, thickness / 2);
    EXPECT_LT(Lightness(cap, farEnd.x(), farEnd.y()), Lightness(cap, middle.x(), middle.y()) - 40);
}

INSTANTIATE_TEST_SUITE_P(Controls, CapPicture,
                         ::testing::Values(CapCase{"Top_Cap", false}, CapCase{"Bottom_Cap", false},
                                           CapCase{"Left_Cap", true}, CapCase{"Right_Cap", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One coloured dot with the hue its centre should have.
struct DotCase {
    const char* name;
    int hue; // degrees
};

class DotPicture : public ::testing::TestWithParam<DotCase> {};

TEST_P(DotPicture, IsABallOfItsColourInALightRim)
{
    const QImage dot = Control(GetParam().name);
    const QColor centre = dot.pixelColor(25, 25);
    EXPECT_EQ(centre.alpha(), 255);
    // The difference does not wrap at 360, so the red dot has to lie at 0 to 15 degrees; a hue of
    // 350 would count as 350 away. A grey centre has hue -1, which is near red's 0, and it is the
    // saturation check that rejects it.
    EXPECT_NEAR(centre.hsvHue(), GetParam().hue, 15) << "hue of " << GetParam().name;
    EXPECT_GT(centre.hsvSaturation(), 130);
    EXPECT_GT(centre.value(), 180);
    // Straight above the centre and near the top, where the rim runs. High value with almost no
    // saturation means near white.
    const QColor rim = dot.pixelColor(25, 4);
    EXPECT_EQ(rim.alpha(), 255);
    EXPECT_GT(rim.value(), 200);
    EXPECT_LT(rim.hsvSaturation(), 20);
    // The corner and a point close to the right side are both clear, so the ball and its rim end
    // before column 48.
    EXPECT_EQ(Alpha(dot, 1, 1), 0);
    EXPECT_EQ(Alpha(dot, 48, 25), 0);
    // Compares two points on opposite sides of the centre (25, 25), up and left against down and
    // right; the gap of 30 rules out an evenly filled disc.
    EXPECT_GT(dot.pixelColor(18, 18).value(), dot.pixelColor(33, 38).value() + 30) << "lit from the upper left";
}

INSTANTIATE_TEST_SUITE_P(Controls, DotPicture,
                         ::testing::Values(DotCase{"red_dot", 0}, DotCase{"yellow_dot", 55}, DotCase{"green_dot", 124},
                                           DotCase{"cyan_dot", 186}, DotCase{"blue_dot", 231},
                                           DotCase{"magenta_dot", 304}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CursorPictures, AreTheGuidedModesSix)
{
    EXPECT_EQ(Names(KVCursorPictures()),
              (std::set<std::string>{"ToolHand_C", "Zoomin_C", "ZoomOut_C", "ZoomLimit_C", "ToolCrop_C", "Dropper_C"}));
}

// A point outside the image counts as clear, so a white pixel on the border fails the outline
// check. The range test comes first and keeps pixel from being read out of bounds.
bool IsClear(const QImage& image, int x, int y)
{
    return !image.valid(x, y) || Alpha(image, x, y) == 0;
}

// What is particular to one cursor: the points checked one by one after the rules common to them
// all.
struct CursorCase {
    const char* name;
    QPoint hotSpot;          // where the cursor code puts it
    std::vector<QPoint> ink; // black marks inside the body
    std::vector<QPoint> clear;
};

class CursorPicture : public ::testing::TestWithParam<CursorCase> {};

// Checks the common rules first: 32 by 32, each pixel either fully clear or fully opaque, and
// opaque pixels pure black or pure white, with no soft edges. The sampled points then tell this
// cursor from the others.
TEST_P(CursorPicture, IsWhiteInABlackOutlineOpaqueAtItsHotSpot)
{
    const CursorCase& c = GetParam();
    const QImage cursor = Cursor(c.name);
    ASSERT_EQ(cursor.size(), QSize(32, 32));
    int white = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = cursor.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ASSERT_EQ(qAlpha(pixel), 255) << x << "," << y;
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
            if (pixel != qRgb(255, 255, 255))
                continue;
            ++white;
            // Looks at all eight neighbours, diagonals included. If none is clear, black separates
            // the white body from whatever lies behind the cursor.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    ASSERT_FALSE(IsClear(cursor, x + dx, y + dy)) << "white touches the clear at " << x << "," << y;
        }
    }
    // Without this an empty or all-black image would pass the loop above, since the outline rule
    // only looks at white pixels.
    EXPECT_GT(white, 40);
    EXPECT_EQ(Alpha(cursor, c.hotSpot.x(), c.hotSpot.y()), 255);
    // An empty list, as ToolCrop_C has for its ink, simply checks nothing here.
    for (const QPoint& p : c.ink)
        EXPECT_EQ(cursor.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    for (const QPoint& p : c.clear)
        EXPECT_TRUE(IsClear(cursor, p.x(), p.y())) << p.x() << "," << p.y();
}

// Lens centre (10, 10): the plus has a vertical arm, the minus none, the
// cross diagonal arms only; the lens is clear where there is no mark.
INSTANTIATE_TEST_SUITE_P(
    Cursors, CursorPicture,
    ::testing::Values(CursorCase{"Zoomin_C", {10, 10}, {{10, 8}, {8, 10}, {12, 10}}, {{8, 8}, {12, 12}}},
                      CursorCase{"ZoomOut_C", {10, 10}, {{8, 10}, {12, 10}}, {{10, 8}, {8, 8}}},
                      CursorCase{"ZoomLimit_C", {10, 10}, {{8, 8}, {12, 12}, {8, 12}}, {{10, 8}, {8, 10}}},
                      CursorCase{"ToolHand_C", {10, 10}, {{7, 6}, {10, 6}}, {{20, 20}, {4, 2}}},
                      CursorCase{"ToolCrop_C", {10, 10}, {}, {{3, 3}, {18, 5}, {3, 20}}},
                      CursorCase{"Dropper_C", {6, 25}, {{20, 12}}, {{3, 3}, {28, 28}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFiles, HoldEachPictureUnderItsName)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // None of these three nested folders exists yet, so the writer has to create the whole path.
    const std::string folder = temporary.path().toStdString() + "/made/on/demand";
    ASSERT_TRUE(KVWritePictures(KVControlPictures(), folder));
    for (const KVPicture& picture : KVControlPictures()) {
        const QImage read(QString::fromStdString(folder + "/" + picture.name + ".png"));
        ASSERT_FALSE(read.isNull()) << picture.name;
        // Holds for the fully opaque strips too: the file must carry an alpha channel even where
        // the picture does not need one.
        EXPECT_TRUE(read.hasAlphaChannel()) << picture.name;
        // PNG is lossless and stores straight alpha, so the picture read back must equal a fresh
        // drawing in each pixel. This also needs drawing to give the same result each time.
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), Control(picture.name)) << picture.name;
    }
}

TEST(PictureFiles, AFolderThatCannotBeMadeFails)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // A plain file takes the place of the parent folder, so no folder can be made beneath it. This
    // fails on any platform and does not depend on access rights.
    const QString file = temporary.path() + "/plain";
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(KVWritePictures(KVCursorPictures(), file.toStdString() + "/cursors"));
}

} // namespace

namespace {

TEST(WelcomePictures, AreTheThreeStartsOnRoundedTilesAndDifferent)
{
    EXPECT_EQ(Names(KVWelcomePictures()), (std::set<std::string>{"WithPeople", "WithoutPeople", "FullControl"}));
    std::vector<QImage> drawn;
    for (const KVPicture& picture : KVWelcomePictures()) {
        // Drawn is not used here, so the image keeps the format that draw gives it; the alpha
        // checks work in either case.
        const QImage image = picture.draw();
        EXPECT_EQ(image.size(), QSize(96, 96)) << picture.name;
        EXPECT_EQ(Alpha(image, 0, 0), 0) << picture.name;
        EXPECT_EQ(Alpha(image, 95, 95), 0) << picture.name;
        EXPECT_EQ(Alpha(image, 48, 48), 255) << picture.name;
        drawn.push_back(image);
    }
    // Fatal, because the comparisons below index the vector up to 2.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[1], drawn[2]);
}

// The faces carry the skin colour; the landscape has none.
TEST(WelcomePictures, OnlyThePhotoWithPeopleHasSkinTones)
{
    // Counts exact matches only, so pixels blended at the edge of a face are left out; the limit
    // of 200 refers to the flat skin area.
    const auto skinPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(232, 186, 150))
                    ++count;
        return count;
    };
    // RGB32 pixels read back with alpha 255, as qRgb gives it, so the match depends on the colour
    // alone.
    const QImage with = Drawn(KVWelcomePictures(), "WithPeople").convertToFormat(QImage::Format_RGB32);
    const QImage without = Drawn(KVWelcomePictures(), "WithoutPeople").convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(skinPixels(with), 200);
    EXPECT_EQ(skinPixels(without), 0);
}

} // namespace

namespace {

// The columns that hold the number's dark ink, inside the disc's rim.
std::pair<int, int> InkColumns(const QImage& image)
{
    // Starts as an inverted range. An image without ink returns {width, -1}, with the last column
    // before the first, and callers have to test for that. Only opaque pixels less than 12 from
    // the centre (16, 16) count: in row 16 that is columns 5 to 27, which keeps a dark rim out.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Alpha(image, x, y) == 255 && qGray(image.pixel(x, y)) < 80 &&
                (x - 16) * (x - 16) + (y - 16) * (y - 16) < 12 * 12) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// One view mode with a point on each side of its layout.
struct ViewModeFaceCase {
    const char* name;
    // Where the before (grey) side and the after (warm) side lie.
    QPoint before;
    QPoint after;
};

TEST(WindowPictures, EachViewModeFaceShowsItsLayout)
{
    // The flat colours of the two halves, compared exactly, so the sample points must lie inside a
    // fill and away from frames and gaps.
    const QRgb before = qRgb(150, 150, 150);
    const QRgb after = qRgb(232, 176, 92);
    const ViewModeFaceCase cases[] = {
        {"previewSideBySideHoriz", {8, 10}, {24, 10}},
        {"previewSplitHoriz", {8, 10}, {24, 10}},
        {"previewSideBySideVert", {16, 5}, {16, 15}},
        {"previewSplitVert", {16, 5}, {16, 15}},
    };
    for (const ViewModeFaceCase& face : cases) {
        SCOPED_TRACE(face.name);
        const QImage image = Drawn(KVWindowPictures(), face.name);
        ASSERT_EQ(image.size(), QSize(32, 20));
        EXPECT_EQ(Alpha(image, 0, 0), 0) << "clear round the frame";
        EXPECT_EQ(image.pixel(face.before), before);
        EXPECT_EQ(image.pixel(face.after), after);
    }
    // With one photo both sample points, left and right, carry the after colour.
    const QImage single = Drawn(KVWindowPictures(), "previewSingle");
    EXPECT_EQ(single.pixel(8, 10), after);
    EXPECT_EQ(single.pixel(24, 10), after);
    // Beside each other and split differ by the gap between the photos.
    EXPECT_NE(Drawn(KVWindowPictures(), "previewSideBySideHoriz"), Drawn(KVWindowPictures(), "previewSplitHoriz"));
}

TEST(WindowPictures, TheLogoIsARoundBadgeOnAClearGround)
{
    const QImage logo = Drawn(KVWindowPictures(), "logo");
    ASSERT_EQ(logo.size(), QSize(26, 26));
    EXPECT_EQ(Alpha(logo, 0, 0), 0);
    EXPECT_EQ(Alpha(logo, 25, 25), 0);
    EXPECT_EQ(Alpha(logo, 13, 13), 255);
    // Red has to exceed blue by more than 60 at this point, which a grey or a cold colour cannot
    // meet.
    EXPECT_GT(qRed(logo.pixel(17, 10)), qBlue(logo.pixel(17, 10)) + 60) << "a warm blade";
}

TEST(WindowPictures, TheHUDCloseButtonIsACrossedDisc)
{
    const QImage close = Drawn(KVHUDPictures(), "HUDCloseButton");
    ASSERT_EQ(close.size(), QSize(13, 13));
    EXPECT_EQ(Alpha(close, 0, 0), 0);
    EXPECT_LT(Lightness(close, 6, 6), 100) << "the cross at the centre";
    // Four pixels straight above the centre, where the cross leaves the disc uncovered.
    EXPECT_GT(Lightness(close, 6, 2), 150) << "the disc round it";
}

TEST(HUDPictures, EveryPieceIsDrawnAndPressedFacesAreLighter)
{
    // Builds the names from their parts instead of listing them: 6 single pieces, then for each of
    // the two suffixes 6 button and pop-up pieces and 4 indicators, 26 in all. HUDCheckbox, On and
    // N give HUDCheckboxOnN.
    std::set<std::string> expected{"HUDCloseButton", "HUDSliderKnobRound", "HUDSliderKnob", "HUDSliderTrackLeft",
                                   "HUDSliderTrackFill", "HUDSliderTrackRight"};
    for (const char* suffix : {"N", "P"}) {
        for (const char* piece : {"HUDButtonLeft", "HUDButtonFill", "HUDButtonRight", "HUDPopUpLeft", "HUDPopUpFill",
                                  "HUDPopUpRight"})
            expected.insert(std::string(piece) + suffix);
        for (const char* indicator : {"HUDCheckbox", "HUDRadioButton"})
            for (const char* state : {"On", "Off"})
                expected.insert(std::string(indicator) + state + suffix);
    }
    EXPECT_EQ(Names(KVHUDPictures()), expected);
    EXPECT_GT(Lightness(Drawn(KVHUDPictures(), "HUDButtonFillP"), 0, 5),
              Lightness(Drawn(KVHUDPictures(), "HUDButtonFillN"), 0, 5));
    EXPECT_EQ(Drawn(KVHUDPictures(), "HUDButtonLeftN").size(), QSize(6, 20));
    // On shows its mark, off does not; the radio button is round.
    EXPECT_GT(Lightness(Drawn(KVHUDPictures(), "HUDRadioButtonOnN"), 7, 7),
              Lightness(Drawn(KVHUDPictures(), "HUDRadioButtonOffN"), 7, 7) + 60);
    EXPECT_NE(Drawn(KVHUDPictures(), "HUDCheckboxOnN"), Drawn(KVHUDPictures(), "HUDCheckboxOffN"));
    // The same point near the corner is clear in the round radio button and covered in the square
    // checkbox.
    EXPECT_EQ(Alpha(Drawn(KVHUDPictures(), "HUDRadioButtonOffN"), 1, 1), 0);
    EXPECT_GT(Alpha(Drawn(KVHUDPictures(), "HUDCheckboxOffN"), 1, 1), 0);
    // The plain knob is two pixels taller than the round one; changing the height of one means
    // changing the other.
    EXPECT_EQ(Drawn(KVHUDPictures(), "HUDSliderKnob").height(), Drawn(KVHUDPictures(), "HUDSliderKnobRound").height() + 2);
}

TEST(FramedPictures, EveryPieceIsDrawnWithItsFaces)
{
    // 5 window pieces and 8 control pieces in each of three faces, 29 names in all.
    std::set<std::string> expected{"IWWindowCornerTL", "IWWindowCornerTR", "IWWindowCornerBL", "IWWindowCornerBR",
                                   "IWWindowResizeControl"};
    for (const char* suffix : {"N", "P", "D"}) {
        for (const char* piece : {"ButtonLeft", "ButtonFill", "ButtonRight", "PopUpLeft", "PopUpFill", "PopUpRight",
                                  "CheckboxOn", "CheckboxOff"})
            expected.insert(std::string(piece) + suffix);
    }
    EXPECT_EQ(Names(KVFramedPictures()), expected);
    // The opposite of the HUD set, where the pressed face is the lighter one.
    EXPECT_LT(Lightness(Drawn(KVFramedPictures(), "ButtonFillP"), 0, 10),
              Lightness(Drawn(KVFramedPictures(), "ButtonFillN"), 0, 10)) << "pressed is darker";
    EXPECT_NE(Drawn(KVFramedPictures(), "ButtonFillD"), Drawn(KVFramedPictures(), "ButtonFillN"));
    // Each corner is clear at the window's corner and filled inside it.
    EXPECT_EQ(Alpha(Drawn(KVFramedPictures(), "IWWindowCornerTL"), 0, 0), 0);
    // The filled point lies towards the inside of the window: (5, 5) for the top left corner, (0,
    // 0) for the bottom right one, where clear and filled change places.
    EXPECT_EQ(Alpha(Drawn(KVFramedPictures(), "IWWindowCornerTL"), 5, 5), 255);
    EXPECT_EQ(Alpha(Drawn(KVFramedPictures(), "IWWindowCornerBR"), 5, 5), 0);
    EXPECT_EQ(Alpha(Drawn(KVFramedPictures(), "IWWindowCornerBR"), 0, 0), 255);
}

TEST(WizardStepPictures, AreTenNumberedDiscs)
{
    std::set<std::string> expected;
    for (int step = 1; step <= 10; ++step)
        expected.insert("wizardstep" + std::to_string(step));
    EXPECT_EQ(Names(KVWizardStepPictures()), expected);
    std::vector<QImage> drawn;
    for (const KVPicture& picture : KVWizardStepPictures()) {
        const QImage image = picture.draw();
        EXPECT_EQ(image.size(), QSize(32, 32)) << picture.name;
        EXPECT_EQ(Alpha(image, 0, 0), 0) << picture.name;
        EXPECT_EQ(Alpha(image, 16, 3), 255) << picture.name;
        // Compares with all earlier discs, so any two equal pictures are caught, not just
        // neighbours.
        for (const QImage& earlier : drawn)
            EXPECT_NE(image, earlier) << picture.name;
        drawn.push_back(image);
    }
}

TEST(WizardStepPictures, TenIsTwoDigitsWide)
{
    const auto one = InkColumns(Drawn(KVWizardStepPictures(), "wizardstep1"));
    const auto ten = InkColumns(Drawn(KVWizardStepPictures(), "wizardstep10"));
    const auto eight = InkColumns(Drawn(KVWizardStepPictures(), "wizardstep8"));
    // Needed before the width check: without ink the width would be -1 - 32 = -33, which passes as
    // at most 4.
    ASSERT_GE(one.second, one.first);
    // Last minus first is one less than the number of columns, so 4 allows a stroke of five
    // columns, and 7 below asks for at least eight. The wide 8 is the measure that the two digits
    // of 10 have to exceed.
    EXPECT_LE(one.second - one.first, 4);   // a single upright stroke
    EXPECT_GE(eight.second - eight.first, 7);
    EXPECT_GT(ten.second - ten.first, eight.second - eight.first);  // two digits side by side
}

} // namespace

namespace {

TEST(RawPictures, TheDisclosureIsWrittenAsSixteenRowsOfStraightRGBA)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(KVWriteRawPictures(KVRawPictures(), folder.path().toStdString()));
    QFile file(folder.path() + "/raw/disclosure.bin");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 1024 bytes exactly, so the file has no header and no row padding. The assertion also keeps
    // the indexing below within the array.
    ASSERT_EQ(bytes.size(), 16 * 16 * 4);
    // Rows run from the top, four bytes a pixel with alpha last: the alpha of (8, 7) is byte (7 x
    // 16 + 8) x 4 + 3 = 483. The cast matters because char may be signed and 255 would then read
    // as -1.
    const auto byte = [&](int x, int y, int channel) {
        return static_cast<unsigned char>(bytes[(y * 16 + x) * 4 + channel]);
    };
    EXPECT_EQ(byte(0, 0, 3), 0) << "a clear corner";
    EXPECT_EQ(byte(8, 7, 3), 255) << "the triangle's middle is opaque";
    // Red first: the light fill is the same in each colour byte, not
    // premultiplied.
    const QImage drawn = Drawn(KVRawPictures(), "disclosure");
    EXPECT_EQ(byte(8, 7, 0), qRed(drawn.pixel(8, 7)));
    EXPECT_GT(byte(8, 7, 0), 200);
    EXPECT_LT(Alpha(drawn, 8, 13), 40) << "the triangle points down and ends above the bottom";
}

TEST(BoxShotPictures, ShowsABoxWithTheGreyBeforeAndTheColouredAfter)
{
    const QImage box = Drawn(KVBoxShotPictures(), "ProductBoxShot");
    ASSERT_EQ(box.size(), QSize(180, 220));
    EXPECT_EQ(Alpha(box, 0, 0), 0) << "the background is clear";
    EXPECT_EQ(Alpha(box, 179, 219), 0);
    // The emblem: grey on the left, warm colour on the right.
    const QColor before = box.pixelColor(50, 100);
    const QColor after = box.pixelColor(110, 140);
    EXPECT_LT(std::abs(before.red() - before.blue()), 8);
    EXPECT_GT(after.red() - after.blue(), 60);
    EXPECT_EQ(after.alpha(), 255);
}

} // namespace
