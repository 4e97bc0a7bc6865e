/*
 * Drives the skin preview control, which has a row of 31 hue cells and an upright warmth strip.
 * Until it is enabled it hands mouse events back to the view, though it still draws. Once enabled,
 * a press picks the strip to track, each change of value is reported once, and the release sends a
 * closing message. Update places the preview by hue across and warmth up, and the cells take their
 * colours from the model when one is set.
 */
#include <gtest/gtest.h>

#include <set>

#include "KVEpiblendPreviewControl.h"
#include "KVLookupData.h"
#include "KVPreviewControlFakes.h"
#include "KVPreviewControlMessages.h"
#include "KVProDialogModel.h"
#include "ScopedTestHome.h"

using namespace KVPreviewControlMessage;

namespace {

// A 700 x 600 area with the controller's ranges: hue 1..31 in 31 cells of
// 500 / 31 along (100, 20, 500, 30), cells 22..48 high; warmth 0..100 along
// (30, 80, 30, 440).
class EpiblendPreviewControlTest : public PreviewControlTest<KVEpiblendPreviewControl> {
protected:
    // Both values start mid-range, so the tests that press at the first cell or at the bottom of
    // the warmth strip see a real change.
    void SetUp() override
    {
        skin.SetHueRange(1, 31);
        skin.SetHueValue(16);
        skin.SetSaturationRange(0, 100);
        skin.SetSaturationValue(50);
    }

    // Hues count from 1, cells from the left edge at 100: hue 10 is centred at 100 + 9.5 * 16.13 =
    // 253.2.
    static double CellMiddle(int hue) { return 100 + (hue - 1 + 0.5) * (500.0 / 31); }

    KVEpiblendPreviewControl& skin = control;
};

TEST_F(EpiblendPreviewControlTest, BeforeASampleTheMouseGoesToTheView)
{
    // These points lie on the cells and on the warmth strip, so the refusal comes from the
    // disabled state and not from the position.
    EXPECT_FALSE(view.mouseDown(EventAt(CellMiddle(10), 35)));
    EXPECT_FALSE(view.mouseDragged(EventAt(45, 300)));
    EXPECT_FALSE(view.mouseUp(EventAt(45, 300)));
    EXPECT_FALSE(view.mouseDown(EventAt(45, 200)));
    EXPECT_TRUE(handler.messages.empty());
    RecordingPainter painter;
    EXPECT_TRUE(view.drawRect(view.bounds, painter)) << "it still draws";
}

TEST_F(EpiblendPreviewControlTest, APressInTheTenthCellSetsHueTen)
{
    skin.SetEnabled(true);
    EXPECT_TRUE(view.mouseDown(EventAt(CellMiddle(10), 35)));
    EXPECT_TRUE(view.mouseUp(EventAt(CellMiddle(10), 35)));
    EXPECT_EQ(handler.messages,
              (std::vector<RecordedMessage>{{kMsgEpiblendHue, 10, 1.0}, {kMsgEpiblendPreviewControlChanged, 0, 0.0}}));
}

TEST_F(EpiblendPreviewControlTest, MovingAlongTheCellsReportsEachCellOnce)
{
    skin.SetEnabled(true);
    view.mouseDown(EventAt(106, 35));
    // Half-point steps give about 32 events within each cell of 16.13 points. Only a change of
    // cell may send a message, and the release in cell 31 adds no repeat.
    for (double x = 106.5; x < 595; x += 0.5)
        view.mouseDragged(EventAt(x, 35));
    view.mouseUp(EventAt(594.5, 35));
    std::vector<long> expected;
    for (long hue = 1; hue <= 31; ++hue)
        expected.push_back(hue);
    EXPECT_EQ(handler.Parameters(kMsgEpiblendHue), expected);
    EXPECT_EQ(handler.Parameters(kMsgEpiblendPreviewControlChanged), std::vector<long>{0});
}

TEST_F(EpiblendPreviewControlTest, TheBandsAboveAndBelowTheCellsLeaveTheHue)
{
    skin.SetEnabled(true);
    // The strip spans y 20 to 50 but its cells only 22 to 48. A press in the remaining bands is
    // not tracked, so even the closing message is missing.
    for (const double y : {21.0, 48.5}) {
        view.mouseDown(EventAt(CellMiddle(3), y));
        view.mouseUp(EventAt(CellMiddle(3), y));
    }
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_EQ(skin.HueStrip().Value().Value(), 16.0);
}

TEST_F(EpiblendPreviewControlTest, AWarmthDragReports143)
{
    skin.SetEnabled(true);
    view.mouseDown(EventAt(45, 85));
    // The drag runs past the top and is held at 100. The release finds the same value, so only the
    // closing message follows.
    view.mouseDragged(EventAt(45, 600));
    view.mouseUp(EventAt(45, 600));
    EXPECT_EQ(handler.messages, (std::vector<RecordedMessage>{{kMsgEpiblendWarmthText, 0, 1.0},
                                                              {kMsgEpiblendWarmthText, 100, 1.0},
                                                              {kMsgEpiblendPreviewControlChanged, 0, 0.0}}));
}

// Hue 1 is the left end and warmth 100 the top, so the frame takes the area's left edge and its
// full height, shifted by -15 and -10.
TEST_F(EpiblendPreviewControlTest, ThePreviewFollowsHueAcrossAndWarmthUp)
{
    skin.SetHueValue(1);
    skin.SetSaturationValue(100);
    skin.Update();
    // Movement area (90, 70, 410, 380).
    EXPECT_EQ(inner.frame, (KVRect{90 - 15, 70 + 380 - 10, 200, 150}));
}

TEST_F(EpiblendPreviewControlTest, DrawsCellsWithTheCurrentOneFramedAndItsLabelBelow)
{
    skin.SetHueValue(10);
    RecordingPainter painter;
    view.drawRect(view.bounds, painter);
    std::vector<PaintCall> cells;
    // The cells are told from the other fills by their lower edge at 22.
    for (const PaintCall& call : painter.Calls("fill"))
        if (call.rect.y == 22)
            cells.push_back(call);
    ASSERT_EQ(cells.size(), 31u);
    EXPECT_EQ(cells[0].color, KVColor::FromBytes(206, 155, 144)) << "no model: the default colour";
    EXPECT_NEAR(cells[9].rect.x, 100 + 9 * 500.0 / 31, 1e-9);
    std::vector<PaintCall> thick;
    // Only the current cell's frame is 3 wide, which singles it out.
    for (const PaintCall& call : painter.Calls("frame"))
        if (call.width == 3.0)
            thick.push_back(call);
    ASSERT_EQ(thick.size(), 1u);
    EXPECT_EQ(thick[0].rect, cells[9].rect);
    const PaintCall* overlay = painter.Find("image", "SliderFull");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->rect, (KVRect{100, 20, 500, 30}));
    EXPECT_GT(overlay - &painter.calls[0], &cells.back() - &cells[0]) << "over the cells";
    const PaintCall* label = painter.Find("text", "10");
    ASSERT_NE(label, nullptr);
    // y points up, so the label lies below the cells: 15 high with a gap of 3 ends at y = 4.
    EXPECT_EQ(label->rect.y, 22 - 3 - 15);
    EXPECT_NEAR(label->rect.x + label->rect.width / 2, cells[9].rect.Centre().x, 1e-9);
    EXPECT_EQ(painter.Find("text", "Warmth")->rect, (KVRect{0, 80 - 15, 90, 15}));
    EXPECT_EQ(painter.Find("text", "Hue")->rect.MaxX(), 100 - 4);
}

TEST_F(EpiblendPreviewControlTest, CellsTakeTheSampledLibrarysColours)
{
    // The tables and the library location are set before the sample, from which the model then
    // derives the colours of the hues.
    ScopedTestHome home;
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    KVProDialogModel model;
    model.mSkinLibrary.SetLibraryLocation(KV_FILTER_RESOURCES);
    const uint8_t sample[3] = {205, 150, 125};
    ASSERT_TRUE(model.SetEpiblendAvgColor(sample));
    skin.SetModel(&model);
    RecordingPainter painter;
    view.drawRect(view.bounds, painter);
    std::set<std::tuple<double, double, double>> distinct;
    int hue = 1;
    for (const PaintCall& call : painter.Calls("fill")) {
        if (call.rect.y != 22)
            continue;
        uint8_t rgb[3] = {};
        // The hue advances with each cell, which ties the drawing order to hues 1 to 31; ending at
        // 32 proves that no cell was missing.
        ASSERT_TRUE(model.GetEpiblendLibraryColorFor(hue++, rgb));
        EXPECT_EQ(call.color, KVColor::FromBytes(rgb[0], rgb[1], rgb[2]));
        distinct.insert({call.color.red, call.color.green, call.color.blue});
    }
    EXPECT_EQ(hue, 32);
    // Comparing with the model alone would also pass if it gave one colour for every hue.
    EXPECT_GT(distinct.size(), 1u) << "the hues differ";
}

} // namespace
