/*
 * Drives the preview view the way a controller does: set the model, Init, refresh, then mouse
 * events, pans, zooms and draws. Results are checked through the draw origin, the magnification,
 * the image point at the centre and the pixels read back. Init and the refresh take view mode and
 * zoom stop from the shared model, so tests change the model and refresh again to switch them.
 * Mouse points arrive in pane coordinates with y down and are converted to the viewport that was
 * hit, while viewport rectangles count y from the bottom. Origins are {v, h} relative to the
 * current viewport.
 */
#include "ZarvelPreviewView.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ZarvelBeforeAfterLabels.h"
#include "ZarvelErrors.h"
#include "ZarvelUtils.h"
#include "support/CodedImage.h"
#include "support/PreviewFixture.h"

namespace {

using Viewport = ZarvelViewportManager::Viewport;

class Preview : public PreviewFixture {
protected:
    // Init and the first refresh, as the controllers do.
    void Show(int imageWidth, int imageHeight, int paneWidth, int paneHeight, int viewMode, int zoomStop)
    {
        MakePreview(imageWidth, imageHeight, paneWidth, paneHeight, viewMode);
        ZarvelScene scene = model.m_imageScene;
        ASSERT_EQ(preview->Init(view.get(), scene), 0);
        // Set after Init, because Init can itself write the model's zoom stop, as it does for an
        // image smaller than its viewport.
        model.m_zoomStop = zoomStop;
        ASSERT_EQ(preview->RefreshFromModel(), 0);
    }
    VPoint Origin() const
    {
        VPoint origin{};
        preview->GetDrawOrigin(&origin);
        return origin;
    }
    // The image point shown at the current viewport's centre point.
    VPoint CentreImagePoint() const
    {
        // GetImageCenter depends on the current viewport and origin, so calls before and after a
        // zoom can be compared.
        VPoint centre{};
        preview->GetImageCenter(&centre);
        return centre;
    }
    static void ExpectNear(VPoint actual, VPoint expected, int tolerance)
    {
        EXPECT_LE(std::abs(actual.h - expected.h), tolerance) << actual.h << " vs " << expected.h;
        EXPECT_LE(std::abs(actual.v - expected.v), tolerance) << actual.v << " vs " << expected.v;
    }
};

// A Viewport is id, x, y, width, height. Each half is (size - 4) / 2, truncated: (301 - 4) / 2 =
// 148 and (199 - 4) / 2 = 97. The second half starts at 148 + 4 = 152 or 97 + 4 = 101, so an odd
// size leaves one column or row over at the far end. Modes 0, 2 and 4 use the single viewport 101,
// and a mode outside 0 to 4 gives an empty list.
TEST(PreviewViewports, EachViewModeAtOddSizesWithTheFourPixelGap)
{
    const int W = 301, H = 199;
    EXPECT_EQ(ZarvelPreviewView::ViewportLayout(0, W, H), (std::vector<Viewport>{{101, 0, 0, 301, 199}}));
    EXPECT_EQ(ZarvelPreviewView::ViewportLayout(1, W, H),
              (std::vector<Viewport>{{102, 0, 0, 148, 199}, {103, 152, 0, 148, 199}}));
    EXPECT_EQ(ZarvelPreviewView::ViewportLayout(2, W, H), (std::vector<Viewport>{{101, 0, 0, 301, 199}}));
    EXPECT_EQ(ZarvelPreviewView::ViewportLayout(3, W, H),
              (std::vector<Viewport>{{104, 0, 101, 301, 97}, {105, 0, 0, 301, 97}}));
    EXPECT_EQ(ZarvelPreviewView::ViewportLayout(4, W, H), (std::vector<Viewport>{{101, 0, 0, 301, 199}}));
    EXPECT_TRUE(ZarvelPreviewView::ViewportLayout(5, W, H).empty());
    EXPECT_TRUE(ZarvelPreviewView::ViewportLayout(-1, W, H).empty());
    // The gap between the halves is four pixels.
    const auto sideBySide = ZarvelPreviewView::ViewportLayout(1, W, H);
    EXPECT_EQ(sideBySide[1].x - (sideBySide[0].x + sideBySide[0].width), 4);
    // Entry 0 is the top half and has the larger y, so the gap is measured from the top of entry
    // 1.
    const auto stacked = ZarvelPreviewView::ViewportLayout(3, W, H);
    EXPECT_EQ(stacked[0].y - (stacked[1].y + stacked[1].height), 4);
}

TEST_F(Preview, AFreshSideBySideViewBuildsBothHalvesAndMakesTheLeftCurrent)
{
    Show(1000, 800, 301, 199, 1, 0);
    const ZarvelViewportManager& viewports = preview->Viewports();
    ASSERT_EQ(viewports.GetViewportCount(), 2);
    EXPECT_EQ(viewports.GetCurrentViewport(), ZarvelPreviewView::kViewportLeft);
    // These report the current viewport, not the 301 x 199 pane.
    EXPECT_EQ(preview->GetViewportWidth(), 148);
    EXPECT_EQ(preview->GetViewportHeight(), 199);
    EXPECT_EQ(preview->CurrentViewMode(), 1);
}

TEST_F(Preview, AViewModeOutOfRangeIsRefused)
{
    Show(100, 100, 64, 64, 0, 0);
    model.m_viewMode = 5;
    EXPECT_EQ(preview->RefreshFromModel(), kZarvelErrPARM);
    // The refused mode must not replace the one in use.
    EXPECT_EQ(preview->CurrentViewMode(), 0);
    // Cleared so that the event found below comes from SetCurrentViewport and not from the refused
    // refresh.
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(preview->SetCurrentViewport(999), kZarvelBadArgument);
    EXPECT_NE(EventLog().find("Event (1005)"), std::string::npos);
}

TEST_F(Preview, AnImageSmallerThanTheHalfPaneStartsAtActualSize)
{
    MakePreview(100, 60, 301, 200, 1);
    // Stop 0 is put in before Init to show that Init replaces it in the model; Show would set it
    // afterwards and hide that.
    model.m_zoomStop = 0;
    ZarvelScene scene = model.m_imageScene;
    ASSERT_EQ(preview->Init(view.get(), scene), 0);
    EXPECT_EQ(model.m_zoomStop, ZarvelPreviewView::kZoomStopActual);
    // v = (200 - 60) / 2 = 70 and h = (148 - 100) / 2 = 24, centred in the half and not in the
    // pane.
    EXPECT_EQ(Origin(), (VPoint{70, 24})); // centred in 148 x 200
    ASSERT_EQ(preview->RefreshFromModel(), 0);
    EXPECT_EQ(preview->Magnification(), 1.0f);
    EXPECT_EQ(Origin(), (VPoint{70, 24}));
}

TEST_F(Preview, TheFitStopCentresWithTheSameOriginAsInitAndHome)
{
    // Odd differences on both axes: one centring rule, no pixel jump.
    Show(5000, 2000, 301, 301, 0, 0);
    EXPECT_FLOAT_EQ(preview->Magnification(), 301.0f / 5000.0f);
    const VPoint fitted = Origin();
    // The scaled height is 2000 x 301 / 5000 = 120.4, truncated to 120 before centring: (301 -
    // 120) / 2 = 90. Rounding in another order in one of the calls below would make the image jump
    // by a pixel.
    EXPECT_EQ(fitted, (VPoint{(301 - 120) / 2, 0}));
    preview->Home();
    EXPECT_EQ(Origin(), fitted);
    preview->MakePreviewInside();
    EXPECT_EQ(Origin(), fitted);
    preview->CenterImage();
    EXPECT_EQ(Origin(), fitted);
    ASSERT_EQ(preview->RefreshFromModel(), 0);
    EXPECT_EQ(Origin(), fitted);
}

TEST_F(Preview, ZoomStopsKeepTheImagePointAtTheCentre)
{
    Show(4000, 3000, 400, 300, 0, 5); // 50 %
    EXPECT_FLOAT_EQ(preview->Magnification(), 0.5f);
    preview->DoPan(-300, 200);          // somewhere off the middle
    // Taken once, so each stop is compared with the first point and drift that adds up from stop
    // to stop would show.
    const VPoint before = CentreImagePoint();
    for (const int stop : {8, 7, 3, 6, 10}) {
        // The pin has to be in place before the refresh that applies the new stop, and is taken
        // off again before the next one.
        preview->PinImageCenter(true);
        model.m_zoomStop = stop;
        ASSERT_EQ(preview->RefreshFromModel(), 0);
        preview->PinImageCenter(false);
        const float mag = preview->Magnification();
        // One screen pixel covers 1 / mag image pixels, so the tolerance grows as the image
        // shrinks: at 0.66 it is 1 + 1 = 2.
        ExpectNear(CentreImagePoint(), before, static_cast<int>(1.0f / mag) + 1);
    }
    EXPECT_FLOAT_EQ(preview->Magnification(), 0.66f); // stop 10 kept stop 6's
}

struct PanCase {
    int dx, dy;
    VPoint origin;
};

// DoPan subtracts the movement from the origin and holds each axis between viewport size - image
// size and 0. Horizontally that is 300 - 1000 = -700 up to 0, vertically 200 - 800 = -600 up to 0.
TEST_F(Preview, PanningStopsAtTheImageEdges)
{
    Show(1000, 800, 300, 200, 0, 8); // actual size, centred on the image centre
    const VPoint start = Origin();
    EXPECT_EQ(start, (VPoint{100 - 400, 150 - 500}));
    // Each case starts from the origin the one before left: -350 + 10 = -340, then -340 - 10000 is
    // held at -700.
    const PanCase cases[] = {
        {-10, 0, {-300, -340}},     // the image follows the mouse
        {10000, 0, {-300, -700}},   // right edge: origin V - P
        {-10000, -10000, {0, 0}},   // top left edge
        {0, 10000, {-600, 0}},
    };
    for (const PanCase& c : cases) {
        preview->DoPan(c.dx, c.dy);
        EXPECT_EQ(Origin(), c.origin) << c.dx << ", " << c.dy;
    }
}

// With 80 rows in 200 and 100 columns in 300 there is nothing to scroll on either axis, so the
// centred origin {60, 100} has to survive a pan.
TEST_F(Preview, PanningAnImageSmallerThanTheViewportChangesNothing)
{
    Show(100, 80, 300, 200, 0, 8);
    const VPoint centred = Origin();
    EXPECT_EQ(centred, (VPoint{60, 100}));
    preview->DoPan(50, -70);
    EXPECT_EQ(Origin(), centred);
}

TEST_F(Preview, AZoomInAtTheMaximumBeepsAndChangesNothing)
{
    Show(1000, 800, 300, 200, 0, 8);
    preview->SetMagnification(8.0f);
    // Brings the origin into range for the new magnification first, so that a later change of
    // origin can be blamed on the zoom.
    preview->MakePreviewInside();
    const VPoint origin = Origin();
    preview->DoZoomIn(VPoint{20, 30});
    EXPECT_EQ(preview->Magnification(), 8.0f);
    EXPECT_EQ(Origin(), origin);
    // A marquee at the maximum too.
    preview->DoZoom(ZarvelScene(8, 8, 10, 10, 5, 5));
    EXPECT_EQ(preview->Magnification(), 8.0f);
    EXPECT_EQ(Origin(), origin);
}

TEST_F(Preview, AZoomToolClickZoomsOneStepOnTheClickedPoint)
{
    Show(1000, 800, 300, 200, 0, 8);
    model.m_tool = ZarvelModel::kToolZoom;
    VPoint down{50, 70}; // pane coordinates, y down
    // LocalToImagePoint converts in place, so a copy is used. It has to be done before the click,
    // since the zoom changes the mapping.
    VPoint clickedImage = down;
    preview->LocalToImagePoint(&clickedImage);
    preview->OnMouseDown(down);
    VPoint up{50, 70};
    preview->OnMouseUp(up);
    // The lower limit is 64 / 1000 = 0.064, the view's minimum magnification for this image, and 8
    // is its maximum.
    EXPECT_FLOAT_EQ(preview->Magnification(), ZarvelUtils::calcNextIntegralMag(1.0f, 0.064f, 8.0f, kZoomIn));
    ExpectNear(CentreImagePoint(), clickedImage, 1);
}

TEST_F(Preview, AMarqueeInASplitModeFillsItsViewportNotThePane)
{
    Show(2000, 2000, 301, 200, 1, 8); // viewports 148 x 200
    model.m_tool = ZarvelModel::kToolZoom;
    // A 50 x 50 drag in the right half (pane x from 152).
    VPoint down{40, 200};
    preview->OnMouseDown(down);
    EXPECT_EQ(preview->Viewports().GetCurrentViewport(), ZarvelPreviewView::kViewportRight);
    // The right half starts at pane column 152, so h = 200 - 152 = 48; v stays 40 because the half
    // has the full height.
    EXPECT_EQ(preview->LastMousePoint(), (VPoint{40, 48}));
    VPoint drag{90, 250};
    preview->OnMouseDragged(drag);
    const ZarvelScene marquee = preview->Marquee().m_marqueeScene;
    EXPECT_EQ(marquee.columns(), 50);
    EXPECT_EQ(marquee.rows(), 50);
    const VPoint origin = Origin();
    // At actual size an image point is the local point minus the origin. The marquee starts at
    // local {40, 48} and its middle is 25 further on both axes. This has to be worked out before
    // the mouse goes up, because the zoom moves the origin.
    const VPoint marqueeCentre{25 + 40 - origin.v, 25 + 48 - origin.h};
    VPoint up{90, 250};
    preview->OnMouseUp(up);
    // The smaller of 148 / 50 = 2.96 and 200 / 50 = 4 wins, so the whole marquee fits. Measured
    // against the 301 pixel pane the result would be 4.
    EXPECT_FLOAT_EQ(preview->Magnification(), 148.0f / 50.0f);
    ExpectNear(CentreImagePoint(), marqueeCentre, 1);
    // The marquee is emptied once it has been used, so it isn't drawn again.
    EXPECT_FALSE(preview->Marquee().m_marqueeScene.hasPixels());
}

TEST_F(Preview, AClickOnTheSharedEdgeOfTwoViewportsHitsTheFirst)
{
    Show(400, 400, 300, 201, 3, 0); // 104 above 105 with the gap between
    // A separate manager with two viewports that touch at x = 10, which the preview's own layouts
    // can't give because of their gap. Both edges of a viewport count as inside, so h = 10 lies in
    // both and the first one created wins; h = 20 still hits the second and h = 21 hits none.
    ZarvelViewportManager manager;
    manager.CreateViewport(1, 0, 0, 10, 10);
    manager.CreateViewport(2, 10, 0, 10, 10);
    EXPECT_EQ(manager.HitTest(VPoint{5, 10}), 1);
    EXPECT_EQ(manager.HitTest(VPoint{5, 20}), 2);
    EXPECT_EQ(manager.HitTest(VPoint{5, 21}), -1);
    VPoint top{10, 10}; // y down: the top half is viewport 104
    preview->OnMouseDown(top);
    EXPECT_EQ(preview->Viewports().GetCurrentViewport(), ZarvelPreviewView::kViewportTop);
    VPoint bottom{190, 10};
    preview->OnMouseDown(bottom);
    EXPECT_EQ(preview->Viewports().GetCurrentViewport(), ZarvelPreviewView::kViewportBottom);
    // OnMouseDown converts the point in place. The bottom half is (201 - 4) / 2 = 98 rows high, so
    // it begins at row 201 - 98 = 103 counted from the top.
    EXPECT_EQ(bottom, (VPoint{190 - 103, 10}));
}

TEST_F(Preview, EveryScreenPixelShowsItsImagePixel)
{
    Show(700, 500, 301, 199, 1, 8); // actual size in each half, centred on the image
    preview->OnDraw();
    const ViewPixels pixels = ReadView();
    // At actual size, image column = x - origin.h: the origin is (148 - 700) / 2 = -276, so pane
    // column 0 shows image column 276.
    const VPoint origin = Origin();
    int wrong = 0;
    // The left half (viewport 102, pane columns 0..147) below the labels.
    for (int y = 22; y < 199; ++y)
        for (int x = 0; x < 148; x += 3) {
            const auto expected = coded::Pixel(x - origin.h, y - origin.v, 700);
            wrong += pixels.rgb(x, y) != std::array<uint8_t, 3>{expected[0], expected[1], expected[2]};
        }
    EXPECT_EQ(wrong, 0);
    // The right half shows the same part of the image.
    EXPECT_EQ(pixels.rgb(152 + 20, 100), pixels.rgb(20, 100));
    // The gap stays black.
    for (int x = 148; x < 152; ++x)
        EXPECT_EQ(pixels.rgb(x, 100), (std::array<uint8_t, 3>{0, 0, 0})) << x;
    EXPECT_EQ(preview->lastStatus, 0);
    // One scene is recorded for each half, and both must cover the same part of the image.
    ASSERT_EQ(preview->drawnScenes.size(), 2u);
    EXPECT_EQ(preview->drawnScenes[0], preview->drawnScenes[1]);
}

TEST_F(Preview, TheBeforeLabelDarkensTheImageBehindIt)
{
    Show(700, 500, 301, 199, 1, 8);
    preview->OnDraw();
    const ViewPixels pixels = ReadView();
    const VPoint origin = Origin();
    // Inside the "Before" quad (w - 70 .. w, 0 .. 21), left of its text.
    const int x = 148 - 70, y = 1;
    const auto source = coded::Pixel(x - origin.h, y - origin.v, 700);
    // The quad halves what is behind it; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(pixels.rgb(x, y)[0], source[0] / 2, 1);
    EXPECT_NEAR(pixels.rgb(x, y)[1], source[1] / 2, 1);
    // Left of the quad the image is as it is.
    const auto outside = coded::Pixel(x - 1 - origin.h, y - origin.v, 700);
    EXPECT_EQ(pixels.rgb(x - 1, y)[0], outside[0]);
}

// Drawing needs blending, textures, a colour and its own matrices, and all of that has to be
// undone afterwards. View mode 2 puts both labels on its viewport and the drag leaves a marquee,
// so those drawing steps run as well.
TEST_F(Preview, DrawingLeavesTheGLStateAsItWas)
{
    Show(300, 300, 128, 96, 2, 0);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    model.m_tool = ZarvelModel::kToolZoom;
    VPoint down{10, 10}, drag{60, 50};
    preview->OnMouseDown(down);
    preview->OnMouseDragged(drag); // a marquee to draw
    preview->OnDraw();
    GLint source = 0, destination = 0, mode = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Preview, TheVisibleSceneIsTheImageInsideTheViewport)
{
    Show(1000, 800, 300, 200, 0, 8);
    ZarvelScene roi;
    preview->GetROI(&roi);
    // The scene is magnifications, left, top, width and height in image pixels: left = (1000 -
    // 300) / 2 = 350 and top = (800 - 200) / 2 = 300.
    EXPECT_EQ(roi, ZarvelScene(1, 1, 350, 300, 300, 200));
    ZarvelErrors::ClearErrorLog();
    preview->GetROI(nullptr);
    EXPECT_NE(EventLog().find("Event (1005)"), std::string::npos);
    // Back to the fitted view, where the scene is the full image in image pixels, not its size on
    // screen.
    model.m_zoomStop = 0;
    ASSERT_EQ(preview->RefreshFromModel(), 0);
    preview->GetROI(&roi);
    EXPECT_EQ(roi.m_left, 0.0f);
    EXPECT_EQ(roi.m_width, 1000.0f);
    EXPECT_EQ(roi.m_height, 800.0f);
}

TEST_F(Preview, AResizeKeepsTheViewportsSizedToThePane)
{
    Show(1000, 800, 300, 200, 3, 0);
    ASSERT_EQ(view->Resize(401, 301), 0);
    preview->OnSize();
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(preview->Viewports().GetViewportDims(ZarvelPreviewView::kViewportTop, &x, &y, &w, &h), 0);
    // Each half is (301 - 4) / 2 = 148 rows high and the top one starts at 148 + 4 = 152. OnSize
    // has to rebuild the layout from the pane's new size.
    EXPECT_EQ((Viewport{104, x, y, w, h}), (Viewport{104, 0, 152, 401, 148}));
    EXPECT_TRUE(view->HasTrackingRect());
    EXPECT_GT(view->RedrawRequests(), 0);
}

TEST(PreviewLabels, WhereEachViewportPutsItsLabels)
{
    using Labels = std::vector<ZarvelBeforeAfterLabel>;
    // Joins the texts in order, so one comparison covers how many labels there are, which ones and
    // their order.
    const auto texts = [](const Labels& labels) {
        std::string all;
        for (const auto& label : labels)
            all += std::string(label.text) + ";";
        return all;
    };
    EXPECT_EQ(texts(ZarvelBeforeAfterLabels(101, 0, 300, 200)), "");
    EXPECT_EQ(texts(ZarvelBeforeAfterLabels(101, 2, 300, 200)), "Before;After;");
    EXPECT_EQ(texts(ZarvelBeforeAfterLabels(102, 1, 148, 200)), "Before;");
    EXPECT_EQ(texts(ZarvelBeforeAfterLabels(105, 3, 300, 97)), "After;");
    const Labels top = ZarvelBeforeAfterLabels(104, 3, 300, 97);
    ASSERT_EQ(top.size(), 1u);
    // The top half places its label from the end of its 97 rows: 97 - 21 = 76, with the text at
    // 93.
    EXPECT_EQ(top[0].top, 97 - 21);
    EXPECT_EQ(top[0].textY, 97 - 4);
    const Labels right = ZarvelBeforeAfterLabels(101, 4, 300, 201);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].top, 101 - 25);
    EXPECT_EQ(right[1].textY, 101 + 19);
}

} // namespace
