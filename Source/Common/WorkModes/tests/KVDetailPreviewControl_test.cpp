/*
 * Drives the detail preview control, which has one horizontal strip for sharpening. A press on the
 * strip starts tracking; press, drag and release each report the value under the mouse, and the
 * release ends with a closing message. The value also sets how far across the area Update places
 * the preview.
 */
#include <gtest/gtest.h>

#include "KVDetailPreviewControl.h"
#include "KVPreviewControlFakes.h"
#include "KVPreviewControlMessages.h"

using namespace KVPreviewControlMessage;

namespace {

// A 700 x 600 area with the controller's range 0..300: the strip is
// (100, 20, 500, 30), its track x 105..595.
class DetailPreviewControlTest : public PreviewControlTest<KVDetailPreviewControl> {
protected:
    void SetUp() override
    {
        detail.SetSharpenRange(0, 300);
        detail.SetSharpenValue(0);
    }

    KVDetailPreviewControl& detail = control;
};

TEST_F(DetailPreviewControlTest, ADragReports150AndCloses156)
{
    view.mouseDown(EventAt(105 + 245, 35));
    // The track is 490 long for 300 steps: 245 gives 150, and 163.83 gives 100.3, reported as 100.
    // The release at 900 lies past the end, so it is held at 300 and reported before the closing
    // message.
    view.mouseDragged(EventAt(105 + 490 / 3.0 + 0.5, 35));
    view.mouseUp(EventAt(900, 35));
    EXPECT_EQ(handler.messages, (std::vector<RecordedMessage>{{kMsgDetailSharpenText, 150, 1.0},
                                                              {kMsgDetailSharpenText, 100, 1.0},
                                                              {kMsgDetailSharpenText, 300, 1.0},
                                                              {kMsgDetailPreviewControlChanged, 0, 0.0}}));
}

// Tracking is decided by the press alone, so moving onto the strip later neither reports a value
// nor closes.
TEST_F(DetailPreviewControlTest, OnlyTheStripTracks)
{
    view.mouseDown(EventAt(45, 300)); // where the tone control's brightness strip would be
    view.mouseDragged(EventAt(300, 35));
    view.mouseUp(EventAt(300, 35));
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(DetailPreviewControlTest, ThePreviewMovesOnlySideways)
{
    detail.Update();
    // Movement area (100, 70, 600 - 200, 530 - 150).
    EXPECT_EQ(inner.frame, (KVRect{100 - 50, 70 + 190 - 10, 200, 150}));
    ASSERT_TRUE(detail.SetSharpenValue(300));
    detail.Update();
    EXPECT_EQ(inner.frame, (KVRect{100 + 400 - 50, 70 + 190 - 10, 200, 150}));
}

TEST_F(DetailPreviewControlTest, NoiseIsNotShown)
{
    // The noise setters are accepted but answer false, and the noise range must not replace the
    // sharpening range.
    detail.SetNoiseRange(5, 10);
    EXPECT_FALSE(detail.SetNoiseValue(7));
    EXPECT_FALSE(detail.SetNoiseValue(-1e9));
    EXPECT_EQ(detail.SharpenStrip().Value().Max(), 300.0);
}

TEST_F(DetailPreviewControlTest, DrawsOneStripWithItsCaption)
{
    RecordingPainter painter;
    view.drawRect(view.bounds, painter);
    EXPECT_EQ(painter.Find("image", "Horizontal_Sharpen")->rect, (KVRect{100, 20, 500, 30}));
    EXPECT_EQ(painter.Find("text", "Sharpening")->rect, (KVRect{100 - 70, 27.5, 66, 15}));
    EXPECT_EQ(painter.Calls("fill").size(), 2u) << "the background and one thumb";
    EXPECT_EQ(painter.Find("image", "Top_Cap"), nullptr);
}

} // namespace
