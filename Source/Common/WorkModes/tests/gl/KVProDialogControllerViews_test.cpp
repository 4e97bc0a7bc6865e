// The full-control controller's preview side: zoom stops read from the
// magnification, the window title, view modes and the navigator.
#include "KVProMessages.h"
#include "gl/ProControllerFixture.h"

namespace {

// Adds one step to the base fixture: the preview reads the model before the test body runs, so
// magnification, draw origin and fit are defined from the start. A fatal failure in SetUp keeps
// the body from running.
class ProControllerViewsTest : public ProControllerTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next statement already uses its controller.
        ProControllerTest::SetUp();
        ASSERT_EQ(controller->PreviewView().RefreshFromModel(), 0);
    }
};

struct StopCase {
    float magnification;  // 0: the fit
    int stop;
    const char* selected;  // null: no zoom-stop button
};

TEST_F(ProControllerViewsTest, AReleaseReadsTheZoomStopFromTheMagnification)
{
    const StopCase cases[] = {
        {0.25f, Controller::kZoomStopQuarter, "FourToOneButton"}, {0.5f, Controller::kZoomStopHalf, "TwoToOneButton"},
        {1.0f, Controller::kZoomStopActual, "OneToOneButton"},    {0.3f, Controller::kZoomStopOther, nullptr},
        {0.0f, Controller::kZoomStopFit, "FitButton"},
    };
    model.m_tool = Controller::kToolPan;
    // The magnification is set straight on the view, without a zoom message, so the stop and the
    // buttons checked here have to come from the mouse release. 0.3 matches no stop: it reads as
    // the other stop and leaves all four buttons at 0.
    for (const StopCase& entry : cases) {
        SCOPED_TRACE(entry.magnification);
        ZarvelPreviewView& preview = controller->PreviewView();
        // The fit depends on pane and picture, so it is asked of the view instead of written into
        // the table.
        preview.SetMagnification(entry.magnification > 0.0f ? entry.magnification : preview.CalcFitToViewMag());
        SendMouse(kZarvelMsgPreviewMouseUp, {100, 100});
        EXPECT_EQ(model.m_zoomStop, entry.stop);
        // The null check has to come before the comparison, since a std::string cannot be compared
        // with a null pointer. With null, 0 is expected of every button.
        for (const char* button : {"FitButton", "OneToOneButton", "TwoToOneButton", "FourToOneButton"})
            EXPECT_EQ(Control(button).Value(), entry.selected != nullptr && std::string(button) == entry.selected)
                << button;
    }
}

TEST_F(ProControllerViewsTest, ZoomStopsAndStepsSetTheMagnificationAndTheButtons)
{
    Send(kMsgZoomStopChanged, Controller::kZoomStopActual);
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), 1.0f);
    EXPECT_EQ(Control("OneToOneButton").Value(), 1);
    Send(kMsgZoomOut);
    EXPECT_LT(controller->PreviewView().Magnification(), 1.0f);
    EXPECT_EQ(Control("OneToOneButton").Value(), 0);
    Send(kMsgFitToScreen);
    EXPECT_EQ(model.m_zoomStop, Controller::kZoomStopFit);
    EXPECT_EQ(Control("FitButton").Value(), 1);
    const float fit = controller->PreviewView().Magnification();
    // The wheel message carries the address of two integers. The first one zooms; with 0 there,
    // the 1 in the second place must leave the fit untouched.
    const int32_t still[2] = {0, 1};
    Send(kZarvelMsgPreviewScrollWheel, reinterpret_cast<long>(still));
    EXPECT_FLOAT_EQ(controller->PreviewView().Magnification(), fit);
    const int32_t up[2] = {1, 0};
    Send(kZarvelMsgPreviewScrollWheel, reinterpret_cast<long>(up));
    EXPECT_GT(controller->PreviewView().Magnification(), fit);
}

TEST_F(ProControllerViewsTest, TheTitleNamesTheModeAndTheZoom)
{
    // Whole percentages are written without decimals, others with two: 1/3 gives 33.33%, 0.5 gives
    // 50%.
    const std::pair<float, const char*> cases[] = {{1.0f / 3.0f, "33.33%"}, {0.5f, "50%"}, {2.0f, "200%"}};
    for (const auto& [magnification, zoom] : cases) {
        controller->PreviewView().SetMagnification(magnification);
        Send(kMsgRefreshTitle);
        EXPECT_EQ(window->Title(), std::string("Kalvane -  (") + zoom + ")");
        EXPECT_EQ(window->DocNameInMenu(), std::string(" RGB/8 (") + zoom + ")");
    }
    model.m_imageModeMask = 1 << 10;
    // The controller is made anew after the mask changes, so the magnification is set again on the
    // new controller's view.
    MakeController();
    controller->PreviewView().SetMagnification(0.5f);
    Send(kMsgRefreshTitle);
    EXPECT_EQ(window->DocNameInMenu(), " GRAY/16 (50%)");
}

TEST_F(ProControllerViewsTest, ViewModeMessagesAndTheViewModeButtonCycle)
{
    // The split mode with the horizontal message is 2 and the vertical side-by-side mode is 3, so
    // the values do not follow the order of the messages. The row with mode 4 has to stay last:
    // the cycle after the loop starts from it.
    const std::pair<int, int> cases[] = {{kMsgSingleImageMode, 0}, {kMsgSideBySideHorizMode, 1},
                                         {kMsgSideBySideVertMode, 3}, {kMsgSplitHorizMode, 2},
                                         {kMsgSplitVertMode, 4}};
    for (const auto& [message, mode] : cases) {
        Send(message);
        EXPECT_EQ(model.m_viewMode, mode);
        EXPECT_EQ(Control("PreviewViewModeButton").Value(), mode);
    }
    Send(kMsgPreviewViewModeChanged);  // 4 wraps to 0
    EXPECT_EQ(model.m_viewMode, 0);
    EXPECT_EQ(controller->PreviewView().CurrentViewMode(), 0);
}

TEST_F(ProControllerViewsTest, SlowNavigatorDragsPanInEveryDirection)
{
    Send(kMsgZoomStopChanged, Controller::kZoomStopActual);  // the image is larger than the pane
    controller->NavView().SetMagnification(4.0f);   // a quarter preview pixel per navigator pixel
    VPoint start{0, 0};
    controller->PreviewView().GetDrawOrigin(&start);
    VPoint point{50, 50};
    SendPoint(kZarvelMsgNavMouseDown, point);
    // One drag step is worth 0.25 preview pixels, which would be lost if each event were rounded
    // by itself. The fraction has to carry over from event to event to reach 8 x 0.25 = 2. The
    // origin grows as the pointer moves left and up.
    for (int i = 0; i < 8; ++i) {
        --point.h;
        --point.v;
        SendPoint(kZarvelMsgNavMouseDragged, point);
    }
    VPoint moved{0, 0};
    controller->PreviewView().GetDrawOrigin(&moved);
    EXPECT_EQ(moved.h - start.h, 2);  // 8 x 0.25 pixels left and up
    EXPECT_EQ(moved.v - start.v, 2);
    // Only the horizontal way back is walked, so only h is compared with the start. The carried
    // fraction must work the same for both signs, or the origin would end beside where it began.
    for (int i = 0; i < 8; ++i) {
        ++point.h;
        SendPoint(kZarvelMsgNavMouseDragged, point);
    }
    controller->PreviewView().GetDrawOrigin(&moved);
    EXPECT_EQ(moved.h, start.h);
}

TEST_F(ProControllerViewsTest, ANavigatorWithoutScaleDoesNotPan)
{
    Send(kMsgZoomStopChanged, Controller::kZoomStopActual);
    // Navigator pixels become preview pixels by the ratio of the two magnifications, 1/4 in the
    // test above. With 0 that ratio has no value, so the drag must leave the origin alone.
    controller->NavView().SetMagnification(0.0f);  // a zero-sized pane
    VPoint start{0, 0};
    controller->PreviewView().GetDrawOrigin(&start);
    SendPoint(kZarvelMsgNavMouseDown, {10, 10});
    SendPoint(kZarvelMsgNavMouseDragged, {30, 40});
    VPoint after{0, 0};
    controller->PreviewView().GetDrawOrigin(&after);
    EXPECT_EQ(after, start);
}

} // namespace
