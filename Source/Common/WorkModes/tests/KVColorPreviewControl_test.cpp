/*
 * Drives the colour preview control with mouse events, setters and a recording painter. A drag
 * moves a point on the colour map by the mouse's movement, and each change of the rounded amounts
 * sends a colour-changed message; the release then sends one closing message. Setting a value from
 * code only stores it, and Update then places the preview and marks the view for redrawing. The
 * six colour dots are located from the view's current bounds, in the same directions as on the
 * map.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KVColorPreviewControl.h"
#include "KVPreviewControlFakes.h"
#include "KVPreviewControlMessages.h"

using namespace KVPreviewControlMessage;

namespace {

// A 700 x 600 area with a 200 x 150 preview; the handler copies the six
// amounts while each 135 is being handled.
class ColorPreviewControlTest : public PreviewControlTest<KVColorPreviewControl> {
protected:
    // The message's parameter is the address of the control's own colours, which later drags
    // overwrite. Only a copy taken inside the callback keeps what was sent each time.
    void SetUp() override
    {
        handler.onMessage = [this](int message, long parameter) {
            if (message == kMsgColorPreviewControlColorChanged)
                seen.push_back(*reinterpret_cast<const _tagPreviewColors*>(parameter));
        };
    }

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const RecordedMessage& m : handler.messages)
            ids.push_back(m.message);
        return ids;
    }

    KVColorPreviewControl& color = control;
    std::vector<_tagPreviewColors> seen;
};

// The drag counts from the held setting, not from where the press lands. From the centre, one
// point to the right is (1, 0), halfway between blue and magenta, and 1 / 50 * 30 = 0.6 of each
// rounds to 1.
TEST_F(ColorPreviewControlTest, OnePointRightGivesBlueAndMagentaThenCloses)
{
    view.mouseDown(EventAt(300, 300));
    view.mouseDragged(EventAt(301, 300));
    view.mouseUp(EventAt(301, 300));
    EXPECT_EQ(Ids(), (std::vector<int>{kMsgColorPreviewControlColorChanged, kMsgColorPreviewControlChanged}));
    EXPECT_EQ(handler.messages[0].parameter, reinterpret_cast<long>(&color.Colors()));
    EXPECT_EQ(handler.messages[0].value, 0.0);
    EXPECT_EQ(handler.messages[1], (RecordedMessage{kMsgColorPreviewControlChanged, 0, 0.0}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (_tagPreviewColors{.blue = 1, .magenta = 1}));
}

// The view's y axis points up, as the map's does, so a larger y moves towards red.
TEST_F(ColorPreviewControlTest, OnePointUpGivesRed)
{
    view.mouseDown(EventAt(300, 300));
    view.mouseDragged(EventAt(300, 301));
    EXPECT_EQ(color.Colors(), (_tagPreviewColors{.red = 1}));
}

TEST_F(ColorPreviewControlTest, ADragFarBeyondTheRimStaysOnIt)
{
    view.mouseDown(EventAt(300, 300));
    // The direction of (-400, 250) is about 148 degrees, between red at 90 and yellow at 150. The
    // movement is far longer than the radius of 50, so the larger amount has to stop at 30.
    view.mouseDragged(EventAt(300 - 400, 300 + 250));
    view.mouseUp(EventAt(300 - 400, 300 + 250));
    const _tagPreviewColors& c = color.Colors();
    EXPECT_EQ(std::max(c.red, c.yellow), 30) << "on the rim of the red-yellow sextant";
    EXPECT_EQ(c.green + c.blue + c.cyan + c.magenta, 0);
}

// The closing message belongs to a drag that changed something; a plain click must not send it.
TEST_F(ColorPreviewControlTest, APressAndReleaseWithoutMovementSendsNothing)
{
    view.mouseDown(EventAt(300, 300));
    view.mouseUp(EventAt(300, 300));
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(ColorPreviewControlTest, SmallMovementsAddUpUntilTheSettingChanges)
{
    // Red 10 lies at (0, 16.67), rounded (0, 17); one point down reads 9.6,
    // still 10.
    ASSERT_TRUE(color.SetupColorValue({.red = 10}));
    view.mouseDown(EventAt(300, 300));
    // The unrounded point has to be kept between events. If each event started again from the
    // setting's own point at 17, every one-point step would read 16 / 50 * 30 = 9.6, round to 10,
    // and a slow drag would never change anything.
    view.mouseDragged(EventAt(300, 299));
    EXPECT_TRUE(handler.messages.empty());
    view.mouseDragged(EventAt(300, 298)); // with the pending point: 15, red 9
    EXPECT_EQ(color.Colors(), (_tagPreviewColors{.red = 9}));
    view.mouseDragged(EventAt(300, 297)); // from (0, 15) anew: 14, red 8.4
    EXPECT_EQ(color.Colors(), (_tagPreviewColors{.red = 8}));
    view.mouseUp(EventAt(300, 297));
    EXPECT_EQ(Ids(), (std::vector<int>{kMsgColorPreviewControlColorChanged, kMsgColorPreviewControlColorChanged,
                                       kMsgColorPreviewControlChanged}));
}

// SetupColorValue answers whether the value differs from the held one, and the control starts with
// all amounts at 0.
TEST_F(ColorPreviewControlTest, SettingTheHeldValueChangesNothing)
{
    EXPECT_FALSE(color.SetupColorValue({}));
    EXPECT_TRUE(color.SetupColorValue({.green = 4, .cyan = 2}));
    EXPECT_FALSE(color.SetupColorValue({.green = 4, .cyan = 2}));
    // Even the accepted value caused no redraw, no move of the preview and no message; the preview
    // keeps its first frame until Update is called.
    EXPECT_EQ(view.wholeRedraws + view.displays, 0);
    EXPECT_EQ(inner.frame, (KVRect{0, 0, 200, 150}));
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(ColorPreviewControlTest, ThePreviewLeansTowardsTheCast)
{
    color.Update();
    EXPECT_EQ(inner.frame, (KVRect{250, 225, 200, 150})) << "centred";
    color.SetupColorValue({.red = 30});
    color.Update();
    // Full red pushes the preview up until 50 points are left above it, which is the height of a
    // dot. Blue with magenta does the same towards the right edge.
    EXPECT_EQ(inner.frame.MaxY(), 600 - 50);
    EXPECT_EQ(inner.frame.x, 250);
    color.SetupColorValue({.blue = 30, .magenta = 30});
    color.Update();
    EXPECT_EQ(inner.frame.MaxX(), 700 - 50);
    EXPECT_EQ(view.wholeRedraws, 3 * 2) << "marked, never drawn at once";
    EXPECT_EQ(view.displays, 0);
}

// The slanted dots lie 30 degrees above and below the horizontal. With half sizes 350 and 300 the
// ray has risen only 350 * tan 30 = 202 at the side, so it leaves there; with 600 and 150 it meets
// the top first, 150 / tan 30 = 260 from the centre. The dot's outer corner sits on that exit
// point.
TEST_F(ColorPreviewControlTest, DotsSitWhereTheirDirectionsLeaveTheArea)
{
    const double tan30 = std::tan(3.141592653589793 / 6);
    // A tall area: the slanted rays leave through the sides at 350 * tan 30.
    EXPECT_EQ(color.GetRedColorRect(), (KVRect{325, 550, 50, 50}));
    EXPECT_EQ(color.GetCyanColorRect(), (KVRect{325, 0, 50, 50}));
    const KVRect magenta = color.GetMagenatColorRect();
    EXPECT_EQ(magenta.MaxX(), 700);
    EXPECT_NEAR(magenta.MaxY(), 300 + 350 * tan30, 0.01);
    EXPECT_NEAR(color.GetYellowColorRect().MaxY(), 300 + 350 * tan30, 0.01);
    EXPECT_EQ(color.GetYellowColorRect().x, 0);
    EXPECT_NEAR(color.GetGreenColorRect().y, 300 - 350 * tan30, 0.01);
    EXPECT_NEAR(color.GetBlueColorRect().y, 300 - 350 * tan30, 0.01);
    EXPECT_EQ(color.GetBlueColorRect().MaxX(), 700);

    // A wide area: they leave through the top and bottom, 150 / tan 30 from
    // the centre.
    view.bounds = {0, 0, 1200, 300};
    // No Update comes after the change of bounds: the rectangles are worked out anew on each call.
    EXPECT_NEAR(color.GetMagenatColorRect().MaxX(), 600 + 150 / tan30, 0.01);
    EXPECT_EQ(color.GetMagenatColorRect().MaxY(), 300);
    EXPECT_NEAR(color.GetYellowColorRect().x, 600 - 150 / tan30, 0.01);
    EXPECT_NEAR(color.GetGreenColorRect().x, 600 - 150 / tan30, 0.01);
    EXPECT_EQ(color.GetGreenColorRect().y, 0);
    EXPECT_NEAR(color.GetBlueColorRect().MaxX(), 600 + 150 / tan30, 0.01);
}

TEST_F(ColorPreviewControlTest, DrawsPairsOfDotsJoinedByGreyLines)
{
    color.SetupColorValue({.red = 12, .yellow = 3});
    RecordingPainter painter;
    ASSERT_TRUE(view.drawRect({0, 0, 700, 600}, painter));
    EXPECT_EQ(painter.calls.at(0).op, "fill");
    EXPECT_EQ(painter.calls.at(0).color, KVColor::Grey(0.0));
    const std::vector<PaintCall> lines = painter.Calls("line");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from, color.GetRedColorRect().Centre());
    EXPECT_EQ(lines[0].to, color.GetCyanColorRect().Centre());
    EXPECT_EQ(lines[0].width, 4.0);
    EXPECT_EQ(lines[0].color, KVColor::Grey(142.0 / 255.0));
    std::vector<std::string> images;
    for (const PaintCall& call : painter.Calls("image"))
        images.push_back(call.text);
    // The dots are drawn in opposite pairs, in the order red and cyan, green and magenta, blue and
    // yellow.
    EXPECT_EQ(images,
              (std::vector<std::string>{"red_dot", "cyan_dot", "green_dot", "magenta_dot", "blue_dot", "yellow_dot"}));
    const PaintCall* red = painter.Find("text", "12");
    ASSERT_NE(red, nullptr);
    // The amount is written across the middle of its dot: 550 + (50 - 15) / 2 = 567.5.
    EXPECT_EQ(red->rect, (KVRect{325, 567.5, 50, 15}));
    EXPECT_NE(painter.Find("text", "3"), nullptr);
}

} // namespace
