/*
 * Sends mouse events, value setters and draw calls to a tone preview control and checks what the
 * fakes around it record. A press or drag goes through the view to the control, which turns the
 * point into a brightness or contrast value; the handler then lists the messages in order. The
 * view counts redraws, the inner view keeps its frame and the painter lists its calls. The
 * expected numbers build on starting values of 0 and ranges of -100 to 100.
 */
#include <gtest/gtest.h>

#include "KVPreviewControlFakes.h"
#include "KVPreviewControlMessages.h"
#include "KVTonePreviewControl.h"

using namespace KVPreviewControlMessage;

namespace {

// A 700 x 600 area: brightness strip (30, 80, 30, 440), track y 85..515;
// contrast strip (100, 20, 500, 30), track x 105..595.
class TonePreviewControlTest : public PreviewControlTest<KVTonePreviewControl> {
protected:
    KVTonePreviewControl& tone = control;
};

// The track is 430 points long for 200 steps of value, so one value takes 2.15 points. Half a
// point moves the value by about 0.23, so no whole number can be skipped. Points from 515 to 520
// lie past the end and stay at 100 without a new message.
TEST_F(TonePreviewControlTest, ADragUpTheBrightnessTrackReportsEveryWholeValueThenClosesOnce)
{
    ASSERT_TRUE(view.mouseDown(EventAt(45, 85)));
    for (double y = 85.5; y <= 520; y += 0.5)
        ASSERT_TRUE(view.mouseDragged(EventAt(45, y)));
    ASSERT_TRUE(view.mouseUp(EventAt(45, 520)));

    std::vector<long> expected;
    for (long v = -100; v <= 100; ++v)
        expected.push_back(v);
    EXPECT_EQ(handler.Parameters(kMsgToneBrightnessText), expected);
    ASSERT_FALSE(handler.messages.empty());
    for (size_t i = 0; i + 1 < handler.messages.size(); ++i) {
        EXPECT_EQ(handler.messages[i].message, kMsgToneBrightnessText);
        EXPECT_EQ(handler.messages[i].value, 1.0);
    }
    EXPECT_EQ(handler.messages.back(), (RecordedMessage{kMsgTonePreviewControlChanged, 0, 0.0}));
    EXPECT_EQ(tone.BrightnessStrip().Value().Value(), 100.0);
}

TEST_F(TonePreviewControlTest, AContrastDragReports94AndCloses)
{
    view.mouseDown(EventAt(105, 35)); // left end of the track: the minimum
    // The track is 490 points long, so x 350 is its middle: -100 + 245 * 200 / 490 = 0. The later
    // x of 1000 is held at 595, and the release there repeats 100 and adds no text message.
    view.mouseDragged(EventAt(350, 35));
    view.mouseDragged(EventAt(1000, 35)); // beyond the right end: the maximum
    view.mouseUp(EventAt(1000, 35));
    EXPECT_EQ(handler.messages, (std::vector<RecordedMessage>{{kMsgToneContrastText, -100, 1.0},
                                                              {kMsgToneContrastText, 0, 1.0},
                                                              {kMsgToneContrastText, 100, 1.0},
                                                              {kMsgTonePreviewControlChanged, 0, 0.0}}));
}

TEST_F(TonePreviewControlTest, PointerValuesAreTruncatedTowardZero)
{
    // -100 + (y - 85) * 200 / 430 = -37.9 at y = 218.515.
    view.mouseDown(EventAt(45, 218.515));
    ASSERT_EQ(handler.messages.size(), 1u);
    // Rounding down or to the nearest would give -38. The strip stores the truncated number too,
    // so message and value agree.
    EXPECT_EQ(handler.messages[0].parameter, -37);
    EXPECT_EQ(tone.BrightnessStrip().Value().Value(), -37.0);
}

TEST_F(TonePreviewControlTest, APressOnTheCurrentValueSendsNothing)
{
    const double middle = 85 + 430.0 / 2; // brightness 0
    view.mouseDown(EventAt(45, middle));
    view.mouseUp(EventAt(45, middle));
    // Not even the closing message is sent, because nothing changed between press and release.
    EXPECT_TRUE(handler.messages.empty());
}

// The press decides whether a drag is followed. Later points on the brightness track (45, 300) or
// the contrast track (400, 35) do not start one.
TEST_F(TonePreviewControlTest, APressOffTheTracksTracksNothing)
{
    view.mouseDown(EventAt(45, 82)); // on the strip's first 5 points
    view.mouseDragged(EventAt(45, 300));
    view.mouseDragged(EventAt(400, 35));
    view.mouseUp(EventAt(400, 35));
    view.mouseDown(EventAt(400, 300)); // in the middle of the area
    view.mouseDragged(EventAt(45, 300));
    view.mouseUp(EventAt(45, 300));
    EXPECT_TRUE(handler.messages.empty());
}

// The brightness track takes points with 30 <= x < 60. Both heights stand for values other than
// the initial 0 (-93 at y 100, -46 at y 200), so silence means that the press was outside.
TEST_F(TonePreviewControlTest, TrackEdgesFollowTheHalfOpenRule)
{
    view.mouseDown(EventAt(30, 100)); // the left edge is inside
    EXPECT_EQ(handler.messages.size(), 1u);
    view.mouseUp(EventAt(30, 100));
    handler.messages.clear();
    view.mouseDown(EventAt(60, 200)); // the right edge is outside
    view.mouseUp(EventAt(60, 200));
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(TonePreviewControlTest, BelowTheTrackADragGivesTheMinimum)
{
    view.mouseDown(EventAt(45, 300));
    view.mouseDragged(EventAt(45, 2));
    view.mouseUp(EventAt(45, 2));
    EXPECT_EQ(tone.BrightnessStrip().Value().Value(), -100.0);
}

// The release point is applied before the closing message, so that the
// controller's undo state includes the last change.
TEST_F(TonePreviewControlTest, AReleaseElsewhereReportsItsValueBeforeClosing)
{
    // y 200 gives -46 and y 400 gives 46. No drag comes between them, so the second text message
    // can only come from the release.
    view.mouseDown(EventAt(45, 200));
    view.mouseUp(EventAt(45, 400));
    ASSERT_EQ(handler.messages.size(), 3u);
    EXPECT_EQ(handler.messages[1].message, kMsgToneBrightnessText);
    EXPECT_EQ(handler.messages[2].message, kMsgTonePreviewControlChanged);
}

TEST_F(TonePreviewControlTest, AStepRedrawsOnlyTheOldAndNewThumbAndLabel)
{
    view.mouseDown(EventAt(45, 400));
    const KVRect newThumb = tone.BrightnessStrip().SelectionRect(view.bounds);
    // The old place is marked before the new one. The test compares the two thumbs, at 0 and 2,
    // and only counts the other rects.
    ASSERT_EQ(view.dirtyRects.size(), 4u);
    EXPECT_EQ(view.dirtyRects[0], (KVRect{30, 85 + 215 - 2, 30, 4})) << "the thumb of 0";
    EXPECT_EQ(view.dirtyRects[2], newThumb);
    EXPECT_EQ(view.wholeRedraws, 0);
    EXPECT_EQ(view.displays, 1) << "the moved preview redraws the area at once";
}

TEST_F(TonePreviewControlTest, WithBothValuesCentredThePreviewSitsOffTheAreaCentre)
{
    tone.Update();
    // Movement area (90, 70, 610 - 200, 530 - 150): centre (295, 260).
    EXPECT_EQ(inner.frame, (KVRect{295 - 15, 260 - 10, 200, 150}));
    EXPECT_EQ(view.wholeRedraws, 1);
    // The position follows the value as a fraction of its range. In -50..50 a contrast of 50 is
    // the maximum, so the preview goes to the right end of the 410 points of movement; brightness
    // -100 puts it at the bottom.
    tone.SetContrastRange(-50, 50);
    ASSERT_TRUE(tone.SetContrastValue(50));
    ASSERT_TRUE(tone.SetBrightnessValue(-100));
    tone.Update();
    EXPECT_NEAR(inner.frame.x, 90 + 410 - 15, 1e-9);
    EXPECT_EQ(inner.frame.y, 70 - 10);
}

TEST_F(TonePreviewControlTest, RangesAndValuesAreKeptValid)
{
    // An empty range is widened by 1 to 5..6, and the old value 0 is raised to the new minimum.
    tone.SetBrightnessRange(5, 5);
    EXPECT_EQ(tone.BrightnessStrip().Value().Min(), 5.0);
    EXPECT_EQ(tone.BrightnessStrip().Value().Max(), 6.0);
    EXPECT_EQ(tone.BrightnessStrip().Value().Value(), 5.0);
    EXPECT_FALSE(tone.SetBrightnessValue(-3)) << "clamped to 5, unchanged";
    EXPECT_TRUE(tone.SetBrightnessValue(5.5));
    EXPECT_EQ(tone.BrightnessStrip().Value().Value(), 5.5) << "setters keep fractions";
    EXPECT_TRUE(tone.SetContrastValue(std::nan("")));
    EXPECT_TRUE(tone.SetContrastValue(std::nan(""))) << "a NaN always counts as a change";
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_EQ(view.wholeRedraws + view.displays, 0);
}

TEST_F(TonePreviewControlTest, ALongStripIsCappedAndCentred)
{
    // At 1000 points the brightness strip would be 1000 - 160 = 840 long. It is cut to 512 and
    // moved by half the rest, (840 - 512) / 2 = 164; for contrast the numbers are 800 and 144.
    view.bounds = {0, 0, 1000, 1000};
    EXPECT_EQ(tone.BrightnessStrip().StripRect(view.bounds), (KVRect{30, 80 + 164, 30, 512}));
    EXPECT_EQ(tone.ContrastStrip().StripRect(view.bounds), (KVRect{100 + 144, 20, 512, 30}));
    // The track runs from 249 to 751. This point gives 99.9996, which is cut to 99.
    view.mouseDown(EventAt(45, 244 + 5 + 502 - 0.001)); // just below the track's top
    EXPECT_EQ(handler.messages.at(0).parameter, 99);
}

TEST_F(TonePreviewControlTest, DrawsBlackThenStripsThumbsCapsLabelsAndCaptions)
{
    RecordingPainter painter;
    painter.imageSizes = {
        {"Top_Cap", {30, 10}}, {"Bottom_Cap", {30, 10}}, {"Left_Cap", {10, 30}}, {"Right_Cap", {10, 30}}};
    // The fraction separates two uses of the value: the thumb stands at -37.9, while the label
    // shows the truncated -37.
    tone.SetBrightnessValue(-37.9);
    const KVRect dirty{5, 5, 100, 100};
    ASSERT_TRUE(view.drawRect(dirty, painter));
    ASSERT_FALSE(painter.calls.empty());
    EXPECT_EQ(painter.calls[0].op, "fill");
    EXPECT_EQ(painter.calls[0].rect, dirty);
    EXPECT_EQ(painter.calls[0].color, KVColor::Grey(0.0));

    EXPECT_EQ(painter.Find("image", "Vertical_Brightness")->rect, (KVRect{30, 80, 30, 440}));
    EXPECT_EQ(painter.Find("image", "Horizontal_Contrast")->rect, (KVRect{100, 20, 500, 30}));
    // Each cap is centred on an end of its strip: the top one covers 515 to 525, around the end at
    // 520.
    EXPECT_EQ(painter.Find("image", "Top_Cap")->rect, (KVRect{30, 515, 30, 10}));
    EXPECT_EQ(painter.Find("image", "Bottom_Cap")->rect, (KVRect{30, 75, 30, 10}));
    EXPECT_EQ(painter.Find("image", "Left_Cap")->rect, (KVRect{95, 20, 10, 30}));
    EXPECT_EQ(painter.Find("image", "Right_Cap")->rect, (KVRect{595, 20, 10, 30}));

    // Thumbs: contrast 0 at x 350, brightness -37.9 at y 85 + 62.1 * 2.15.
    const std::vector<PaintCall> fills = painter.Calls("fill");
    ASSERT_EQ(fills.size(), 3u);
    const double thumbY = 85 + 62.1 * (430.0 / 200.0) - 2;
    EXPECT_NEAR(fills[1].rect.y, thumbY, 1e-9);
    EXPECT_EQ(fills[1].rect.x, 34.0);
    EXPECT_EQ(fills[1].rect.width, 22.0);
    EXPECT_EQ(fills[2].rect, (KVRect{348, 24, 4, 22}));
    EXPECT_EQ(fills[2].color, KVColor::Grey(1.0));

    // Labels: "-37" is 24 wide, right edge 4 left of the strip; "0" is 12
    // wide, centred under the thumb.
    const PaintCall* brightnessLabel = painter.Find("text", "-37");
    ASSERT_NE(brightnessLabel, nullptr);
    EXPECT_EQ(brightnessLabel->rect.x, 30 - 28.0);
    // The label is 15 high and the thumb 4, so centring one on the other shifts it by (15 - 4) / 2
    // = 5.5.
    EXPECT_NEAR(brightnessLabel->rect.y, thumbY - 5.5, 1e-9);
    EXPECT_EQ(painter.Find("text", "0")->rect, (KVRect{348 - 4, 1, 12, 15}));
    EXPECT_EQ(painter.Find("text", "Brightness")->rect, (KVRect{0, 61, 90, 15}));
    EXPECT_EQ(painter.Find("text", "Contrast")->rect, (KVRect{100 - 58, 27.5, 54, 15}));
}

TEST(TonePreviewControl, WithoutViewHandlerOrInnerViewNothingHappens)
{
    KVTonePreviewControl tone;
    RecordingPainter painter;
    EXPECT_TRUE(tone.OnDrawRect({0, 0, 1, 1}, painter));
    EXPECT_EQ(tone.BrightnessStrip().StripRect({}), KVRect{});
    EXPECT_TRUE(tone.OnMouseDown(EventAt(45, 300)));
    EXPECT_TRUE(tone.OnMouseUp(EventAt(45, 300)));
    tone.Update();
    EXPECT_EQ(painter.calls.at(0).op, "fill");
}

} // namespace
