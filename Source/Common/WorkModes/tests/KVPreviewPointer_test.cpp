// The zoom-stop and zoom-cursor rules both work modes share.
#include "KVPreviewPointer.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of magnifications through the stop lookup, with values just inside and just outside
// the tolerance: 0.25005 is 0.00005 from a quarter and still counts, while 0.2502 is 0.0002 away
// and does not.
TEST(KVPreviewPointer, OnlyTheThreeStopsWithinATenThousandthAreRecognised)
{
    const struct {
        float magnification;
        int stop;
    } cases[] = {{0.25f, kZoomStopQuarter}, {0.25005f, kZoomStopQuarter}, {0.2502f, kZoomStopOther},
                 {0.5f, kZoomStopHalf},     {0.49995f, kZoomStopHalf},    {1.0f, kZoomStopActual},
                 {0.33f, kZoomStopOther},   {2.0f, kZoomStopOther},       {0.0f, kZoomStopOther}};
    for (const auto& c : cases)
        EXPECT_EQ(KVZoomStopForMagnification(c.magnification), c.stop) << c.magnification;
}

// On entering, either limit gives the limit cursor whatever the option state. On the timer it
// appears only when the chosen direction is blocked: at 0.06 zooming out is, but zooming in still
// has room.
TEST(KVPreviewPointer, TheZoomCursorShowsTheLimitDifferentlyOnEnteringAndOnTheTimer)
{
    // The table reuses these same floats, so its limit rows match the bounds exactly.
    const float minimum = 0.06f, maximum = 16.0f;
    const struct {
        float magnification;
        bool option;
        int entering;
        int timer;
    } cases[] = {
        {1.0f, false, kCursorZoomIn, kCursorZoomIn},       {1.0f, true, kCursorZoomOut, kCursorZoomOut},
        {minimum, false, kCursorZoomLimit, kCursorZoomIn}, {minimum, true, kCursorZoomLimit, kCursorZoomLimit},
        {maximum, false, kCursorZoomLimit, kCursorZoomLimit}, {maximum, true, kCursorZoomLimit, kCursorZoomOut},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KVZoomCursorOnEntering(c.magnification, minimum, maximum, c.option), c.entering) << c.magnification;
        EXPECT_EQ(KVZoomCursorOnTimer(c.magnification, minimum, maximum, c.option), c.timer) << c.magnification;
    }
}

} // namespace
