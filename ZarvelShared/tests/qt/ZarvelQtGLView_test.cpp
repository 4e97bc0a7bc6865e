/*
 * Checks the OpenGL view in real windows: that it makes its context current for input, that a
 * preview drawn in it matches the same preview drawn without a window, and that a pan drag moves
 * the image. The view draws no preview itself. It posts messages to its event handler, and the
 * tests play the controller by passing these on to a preview object. The context must be current
 * whenever a preview is set up or destroyed, which fixes the order of many steps here.
 */
#include "ZarvelQtGLView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "MessageRecorder.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "ZarvelQtPreviewView.h"
#include "support/CodedImage.h"
#include "support/PreviewFixture.h"

namespace {

TEST(QtGLView, TheBaseViewMakesItsContextCurrentAndPostsNothing)
{
    QtTestApp();
    ZarvelQtGLView view;
    MessageRecorder recorder;
    view.SetEventHandler(&recorder);
    EXPECT_FALSE(view.GLHost().MakeCurrent()); // no context before the first show
    view.resize(64, 48);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The context is released first, so that IsCurrent can be true below only because handling the
    // press made it current.
    view.doneCurrent();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_TRUE(view.GLHost().IsCurrent());
    (void)view.grabFramebuffer();
    EXPECT_TRUE(recorder.messages.empty());
}

// The preview in a window and in a window-less framebuffer, from the same
// model state, must show the same pixels.
class QtAgainstWindowless : public PreviewFixture {};

// QImage pads each row to a multiple of four bytes: 321 pixels take 963 bytes but occupy 964.
// Copying just width * 3 bytes per row drops the padding, so pixel (x, y) starts at (y * width +
// x) * 3.
std::vector<uint8_t> RGBOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < rgb.height(); ++y) {
        const uint8_t* row = rgb.constScanLine(y);
        bytes.insert(bytes.end(), row, row + rgb.width() * 3);
    }
    return bytes;
}

// Packs each pixel into one 24-bit number and counts the different ones; a blank picture gives 1.
size_t DistinctColours(const std::vector<uint8_t>& rgb)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.insert(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return colours.size();
}

TEST_F(QtAgainstWindowless, TheWindowShowsWhatTheWindowlessRenderShows)
{
    constexpr int kActualSize = 8;
    struct State {
        int viewMode, zoomStop;
    };
    for (const State state : {State{0, 0}, State{1, kActualSize}, State{3, 5}, State{2, 0}}) {
        // Window-less first.
        MakePreview(700, 500, 321, 241, state.viewMode);
        ZarvelScene scene = model.m_imageScene;
        ASSERT_EQ(preview->Init(view.get(), scene), 0);
        // The zoom stop is set after Init, and RefreshFromModel then carries it into the preview.
        // The window's preview below goes through the same order.
        model.m_zoomStop = state.zoomStop;
        ASSERT_EQ(preview->RefreshFromModel(), 0);
        preview->OnDraw();
        const ViewPixels windowless = ReadView();
        // The pixels have been copied out by now. The preview is destroyed while its own context
        // is still current, before that context is released.
        preview.reset();
        // Qt makes its own contexts current behind the views' backs, and a
        // thread cannot switch to them from a window-less one.
        view->GLHost().DoneCurrent();

        QtTestApp();
        // A second model set up with the same size, view mode and zoom, so the two renders share
        // no state that could make them agree.
        ZarvelModel windowModel;
        windowModel.Init(700, 500, 0);
        windowModel.m_viewMode = state.viewMode;
        ZarvelQtPreviewView window;
        window.resize(321, 241);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(window.GLHost().MakeCurrent());
        {
            // The inner scope destroys this preview before the window, whose context it draws
            // with.
            LayerPreviewView shown;
            shown.SetModel(&windowModel);
            std::unique_ptr<ZarvelImageTile> tile = coded::MakeTile(700, 500, 3, 1);
            ASSERT_EQ(shown.renderer.AddLayer(layerviews::kLayerID, *tile, ZarvelRenderer::kInsertLayerAtEnd), 0);
            ZarvelScene windowScene = windowModel.m_imageScene;
            ASSERT_EQ(shown.Init(&window, windowScene), 0);
            windowModel.m_zoomStop = state.zoomStop;
            ASSERT_EQ(shown.RefreshFromModel(), 0);
            MessageRecorder controller;
            // The view only posts a draw message when it paints. grabFramebuffer triggers that
            // paint, so OnDraw runs inside the grab with the view's framebuffer bound.
            controller.onMessage = [&shown](int message) {
                if (message == kZarvelMsgPreviewDraw)
                    shown.OnDraw();
            };
            window.SetEventHandler(&controller);
            const QImage grabbed = window.grabFramebuffer();
            // The controller is a local of this scope and must not be called by a later paint.
            window.SetEventHandler(nullptr);
            SaveWindowArtefact(grabbed, QString("mode%1-zoom%2").arg(state.viewMode).arg(state.zoomStop));
            // The pixel arithmetic below relies on exactly 321 by 241 pixels.
            ASSERT_EQ(grabbed.width(), 321);
            ASSERT_EQ(grabbed.height(), 241);
            const std::vector<uint8_t> shownBytes = RGBOf(grabbed);
            // The largest difference in any channel of any pixel. A difference of 1 is allowed, so
            // rounding between the two targets does not fail the test.
            int worst = 0;
            for (int y = 0; y < 241; ++y)
                for (int x = 0; x < 321; ++x)
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(shownBytes[static_cast<size_t>((y * 321 + x) * 3 + c)] -
                                                         windowless.rgb(x, y)[static_cast<size_t>(c)]));
            EXPECT_LE(worst, 1) << "view mode " << state.viewMode << ", zoom stop " << state.zoomStop;
            // Two blank renders would agree as well: the window must show the
            // coded image, whose pixels all differ within a 256-pixel tile.
            EXPECT_GT(DistinctColours(shownBytes), 1000u) << "view mode " << state.viewMode;
            if (state.zoomStop == kActualSize) {
                // Each pixel of the left half, below its label, is its image pixel.
                VPoint origin{};
                shown.GetDrawOrigin(&origin);
                int wrong = 0;
                // Samples every seventh row from 30 and every fifth column up to 135, which stays
                // inside the left half of the 321-pixel view.
                for (int y = 30; y < 241; y += 7)
                    for (int x = 0; x < 140; x += 5) {
                        // Subtracting the draw origin turns a view position into an image
                        // position: with an origin of h = 10, view column 15 shows image column 5.
                        const auto expected = coded::Pixel(x - origin.h, y - origin.v, 700);
                        const size_t at = static_cast<size_t>((y * 321 + x) * 3);
                        wrong += shownBytes[at] != expected[0] || shownBytes[at + 1] != expected[1] ||
                                 shownBytes[at + 2] != expected[2];
                    }
                EXPECT_EQ(wrong, 0);
            }
            // The grab may have left another context current or none; the preview is destroyed at
            // the next brace and needs this one.
            ASSERT_TRUE(window.GLHost().MakeCurrent());
        }
    }
}

// A drag with the pan tool on the window moves the image with the mouse,
// through the messages a controller passes on to the preview.
TEST(QtPreviewWiring, APanDragOnTheWindowMovesTheImageWithTheMouse)
{
    QtTestApp();
    ZarvelModel model;
    // The image is far larger than the 300 by 200 window, so at this zoom there is room to pan.
    model.Init(2000, 1500, 0);
    model.m_viewMode = 0;
    model.m_tool = ZarvelModel::kToolPan;
    ZarvelQtPreviewView window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.GLHost().MakeCurrent());
    LayerPreviewView preview;
    preview.SetModel(&model);
    ZarvelScene scene = model.m_imageScene;
    ASSERT_EQ(preview.Init(&window, scene), 0);
    model.m_zoomStop = 8;
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    VPoint before{};
    preview.GetDrawOrigin(&before);

    MessageRecorder controller;
    controller.onMessage = [&preview, &controller](int message) {
        // The message is already recorded when this callback runs, so the last entry is the one
        // being handled.
        const MessageRecorder::Message& m = controller.messages.back();
        VPoint point = m.mouse.position;
        if (message == kZarvelMsgPreviewMouseDown)
            preview.OnMouseDown(point);
        else if (message == kZarvelMsgPreviewMouseDragged)
            preview.OnMouseDragged(point);
        else if (message == kZarvelMsgPreviewMouseUp)
            preview.OnMouseUp(point);
    };
    window.SetEventHandler(&controller);
    // The button is the one that caused the event and held is the state after it: a move has no
    // causing button, and a release no longer holds the left one.
    const auto send = [&window](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {130, 90}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {160, 80}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {160, 80}, Qt::LeftButton, Qt::NoButton);
    window.SetEventHandler(nullptr);

    VPoint after{};
    preview.GetDrawOrigin(&after);
    // The mouse goes from (100, 100) to (160, 80) in two moves. The image must follow by the total
    // of 60 and -20; adding each move's distance from the press would give 30 + 60 = 90.
    EXPECT_EQ(after.h - before.h, 60);
    EXPECT_EQ(after.v - before.v, -20);
    // The preview is destroyed before the window at the end of the test and needs the context
    // current.
    ASSERT_TRUE(window.GLHost().MakeCurrent());
}

} // namespace
