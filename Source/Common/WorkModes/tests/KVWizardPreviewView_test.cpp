/*
 * Draws a two-sided wizard preview into an off-screen OpenGL pane, reads the pixels back and
 * compares them with the model's images, colour maps and final render. The fixture makes the view,
 * the image and the model, walks the model to a step and connects the preview to it. A test then
 * edits the model's left or right settings and calls RefreshFromModel() to carry the edit into the
 * preview before drawing. Results of background work come in through UpdateSelf() instead. Further
 * tests cover hit testing, the colour dropper, the pick outline, missing tables and disposal.
 */
#include "KVWizardPreviewView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <vector>

#include "KVLookupData.h"
#include "KVWizardCompression.h"
#include "KVWizardDialogModel.h"
#include "KVWizardFinalRender.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelOffscreenGLView.h"
#include "ZarvelTexLayer.h"
#include "support/WizardImages.h"

namespace {

using wizard_test::MakeImage;
using wizard_test::MakeModel;
using wizard_test::Sample;

constexpr int kImageWidth = 100;
constexpr int kImageHeight = 60;
constexpr int kPaneWidth = 260;
constexpr int kPaneHeight = 80;

// The guided preview of a real model on a window-less GL context: two
// viewports of 128 x 80, the image at 100 % in each.
class WizardPreview : public ::testing::Test {
protected:
    // The order matters: the view must exist for Init(), and the model is handed over before
    // Init() and the first refresh. The step is reached before that too, so the first refresh
    // already sees the brightness step.
    void Make(int bytesPerChannel, int colours = 3, int viewMode = 1)
    {
        ZarvelErrors::ClearErrorLog();
        view = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
        ASSERT_NE(view, nullptr) << "no window-less GL context";
        image = MakeImage(kImageWidth, kImageHeight, colours, bytesPerChannel);
        model = MakeModel(image.get());
        model->SetSurroundingLayers(nullptr, nullptr);
        model->FirstStep(1);
        model->NextStep(true, 1);
        model->NextStep(true, 1); // the brightness step, both sides the unedited image
        model->m_viewMode = viewMode;
        preview.SetModel(model.get());
        ZarvelScene scene = model->m_imageScene;
        ASSERT_EQ(preview.Init(view.get(), scene), 0);
        ASSERT_EQ(preview.RefreshFromModel(), 0);
    }
    // GoogleTest also calls this when an assertion ended the test body early, so the preview is
    // disposed while the view still exists. For a test that disposed of the preview itself, this
    // is one more Dispose().
    void TearDown() override { preview.Dispose(); }

    // The pane as drawn, top row first, RGBA.
    std::vector<uint8_t> Draw()
    {
        preview.OnDraw();
        // Four bytes per pixel, so 260 * 80 * 4 = 83200 bytes, in the row order of glReadPixels,
        // which begins at the bottom.
        std::vector<uint8_t> bottomUp(kPaneWidth * kPaneHeight * 4);
        // The GL calls below act on the current context and on the bound read framebuffer, so both
        // are chosen here and not taken over from whatever OnDraw() left bound.
        EXPECT_TRUE(view->GLHost().MakeCurrent());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view->GLHost().DefaultFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kPaneWidth, kPaneHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<uint8_t> pixels(bottomUp.size());
        // Turns the rows over: pane row 0 comes from GL row 79 and pane row 79 from GL row 0, so
        // that callers can count v from the top.
        for (int y = 0; y < kPaneHeight; ++y)
            std::copy_n(bottomUp.begin() + (kPaneHeight - 1 - y) * kPaneWidth * 4, kPaneWidth * 4,
                        pixels.begin() + y * kPaneWidth * 4);
        return pixels;
    }

    // One sample of the drawn pane at a pane point.
    static uint8_t ShownAt(const std::vector<uint8_t>& shown, int v, int h, int c)
    {
        // Rows follow each other without padding. For example v = 1, h = 2, c = 1 is byte (260 +
        // 2) * 4 + 1 = 1049.
        return shown[(static_cast<size_t>(v) * kPaneWidth + static_cast<size_t>(h)) * 4 + static_cast<size_t>(c)];
    }

    // Where image pixel (0, 0) of the right viewport lies in the pane.
    VPoint RightImageOrigin() const
    {
        VPoint origin;
        // The offset is the same within either viewport. The right one begins half the pane plus
        // half the gap further on, at 260 / 2 + 2 = 132, so only h is shifted.
        preview.GetDrawOrigin(&origin);
        return VPoint{origin.v, kPaneWidth / 2 + 2 + origin.h};
    }

    // The largest difference between the right viewport and the final
    // render, in 8-bit levels (16-bit results scaled as the display shows
    // them).
    int LargestDifferenceFromFinalRender(const std::vector<uint8_t>& shown)
    {
        ZarvelPSImageCache* out = nullptr;
        EXPECT_EQ(preview.ReadImage(out, {}), 0);
        ZarvelCacheRef rendered = ZarvelCacheRef::Adopt(out);
        // No two 8-bit values differ by more than 255, so 999 also fails the callers' limits of 0,
        // 1 and 2 when there is no render to compare with.
        if (!rendered)
            return 999;
        const VPoint origin = RightImageOrigin();
        int largest = 0;
        // The view's image border covers the outermost pixels.
        for (int y = 1; y < kImageHeight - 1; ++y)
            for (int x = 1; x < kImageWidth - 1; ++x)
                for (int c = 0; c < 3; ++c) {
                    // A one-channel render is compared with its single channel three times,
                    // because the pane shows grey as equal red, green and blue.
                    const int channel = std::min(c, rendered->m_channels - 1);
                    const uint32_t v = Sample(*rendered, x, y, channel);
                    // 16-bit samples run from 0 to 32768, not 65535. So 16384 gives 127.5 + 0.5,
                    // cut to 128, and 32768 gives 255.
                    const int expected = rendered->m_bytesPerChannel == 2
                                             ? static_cast<int>((static_cast<double>(v) * 255.0 / 32768.0) + 0.5)
                                             : static_cast<int>(v);
                    largest = std::max(largest, std::abs(ShownAt(shown, origin.v + y, origin.h + x, c) - expected));
                }
        return largest;
    }

    // Members are destroyed in reverse order: the preview goes first, then the model, the image
    // and the view it used, and the test home last. Keep this order when adding members.
    ScopedTestHome home;
    std::unique_ptr<ZarvelOffscreenGLView> view;
    ZarvelCacheRef image;
    std::unique_ptr<KVWizardDialogModel> model;
    KVWizardPreviewView preview;
};

// Several settings are changed before a single refresh, so the maps have to combine them. At 8
// bits no rounding difference is allowed.
TEST_F(WizardPreview, TheRightViewportShowsWhatTheFinalRenderGives)
{
    Make(1);
    model->rightData.brightness = 30;
    model->rightData.colorAmount = 25;
    model->rightData.colorType = 'C';
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    EXPECT_EQ(LargestDifferenceFromFinalRender(Draw()), 0);
}

TEST_F(WizardPreview, TheSharpenedVariationShowsTheWorkersResultOnceItIsIn)
{
    Make(1);
    model->GoOneStepForward();
    // Takes the default answer at each step until the sharpness step is reached, so the test does
    // not depend on how many steps lie between.
    while (model->currentStep != kWizardStepSharpness)
        model->NextStep(false, model->GetNextStepKeyDefault());
    model->SetCurrentStepKey(180);
    ASSERT_EQ(model->rightData.sharpnessAmount, 180);
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    // Complete() makes sure the worker has finished, so the following UpdateSelf() finds a result
    // whatever the timing.
    preview.Renderer().Sharpener().Complete();
    preview.UpdateSelf();
    EXPECT_TRUE(preview.Renderer().SharpenSwapped());
    // Counted after the tick that took the result in. A second tick has nothing new and must not
    // ask for another redraw.
    const int requests = view->RedrawRequests();
    preview.UpdateSelf();
    EXPECT_EQ(view->RedrawRequests(), requests) << "a result is taken in once";
    EXPECT_EQ(LargestDifferenceFromFinalRender(Draw()), 0);
}

// At opacity 100 nothing of the sharpened image may show through, so the pane must equal the
// compressed image sample for sample. If sharpening reached the layer above, the samples near
// edges would differ.
TEST_F(WizardPreview, LayersAboveASharpenedVariationAreNotSharpened)
{
    Make(1);
    model->rightData.sharpnessAmount = 250;
    model->rightData.dravikOpacity = 100; // the compressed image covers the right variation
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    preview.Renderer().Sharpener().Cancel(); // the GPU sharpening stays on layer 4
    const std::vector<uint8_t> shown = Draw();
    const VPoint origin = RightImageOrigin();
    // Counts the samples that differ, not by how much. The loops leave out the one-pixel border
    // and compare 98 * 58 * 3 = 17052 samples.
    int differences = 0;
    for (int y = 1; y < kImageHeight - 1; ++y)
        for (int x = 1; x < kImageWidth - 1; ++x)
            for (int c = 0; c < 3; ++c)
                differences += ShownAt(shown, origin.v + y, origin.h + x, c) != Sample(*model->dravikImage(), x, y, c);
    EXPECT_EQ(differences, 0);
}

TEST_F(WizardPreview, AtTheDynamicRangeStepTheCompressedImageLiesOverTheRightOne)
{
    Make(1);
    // Make() stops at the brightness step, and two steps back lead to the dynamic-range step.
    // There key 4 stands for an opacity of 50, which the assertions confirm before anything is
    // drawn.
    model->GoOneStepBackward();
    model->GoOneStepBackward();
    model->SetCurrentStepKey(4);
    ASSERT_EQ(model->currentStep, kWizardStepDynamicRange);
    ASSERT_EQ(model->rightData.dravikOpacity, 50);
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    // GL blends in the framebuffer's 8 bits, the cache blend in its own
    // arithmetic: they may round apart by one level.
    EXPECT_LE(LargestDifferenceFromFinalRender(Draw()), 1);
}

// The window opens while the compressed copy is made: until it comes, the
// right side of the dynamic-range step shows the unedited image; the timer
// tick that finds it made takes it in, and from then on the pane is what a
// preview opened after the compression shows.
TEST_F(WizardPreview, TheCompressedCopyMadeInTheBackgroundShowsFromTheTickThatFindsIt)
{
    Make(1);
    // The compressor waits on this gate, so the test decides when the compression ends and needs
    // no sleeping. If an assertion leaves the test early, destroying the promise also makes the
    // future ready, and the waiting compressor goes on.
    std::promise<void> gate;
    // A shared_future can be copied along with the lambda that captures it, which a plain future
    // cannot.
    const std::shared_future<void> opened = gate.get_future().share();
    model->SetCompressor([opened](const ZarvelPSImageCache& source, int strength, ZarvelCacheRef& out) {
        opened.wait();
        return KVDravikCompressor(KV_REAL_DRAVIK)(source, strength, out);
    });
    model->SetCompressInBackground(true);
    // The model is initialised again, now that the compressor and the background mode are set, so
    // that this compression goes through the gate.
    ASSERT_EQ(model->Init(kImageWidth, kImageHeight, 1 << 3), 0);
    model->FirstStep(4);
    ASSERT_EQ(model->rightData.dravikOpacity, 50);
    // Closes and opens the preview on the same model and view, as if the window were opened anew.
    // It is used once while the compression runs and once after it.
    const auto reopen = [this] {
        preview.Dispose();
        ZarvelScene scene = model->m_imageScene;
        ASSERT_EQ(preview.Init(view.get(), scene), 0);
        ASSERT_EQ(preview.RefreshFromModel(), 0);
    };
    reopen();
    ASSERT_TRUE(model->CompressionUnderWay());
    const std::vector<uint8_t> early = Draw();
    // The count is taken after drawing, so the next checks see only the requests that UpdateSelf()
    // makes.
    const int requests = view->RedrawRequests();
    preview.UpdateSelf();
    EXPECT_EQ(view->RedrawRequests(), requests) << "nothing new while the compression runs";

    gate.set_value();
    // The status is checked before the tick, so a failed compression is reported as such and not
    // as a wrong picture.
    ASSERT_EQ(model->CompressionStatus(), 0);
    preview.UpdateSelf();
    EXPECT_GT(view->RedrawRequests(), requests);
    const std::vector<uint8_t> late = Draw();
    EXPECT_FALSE(late == early) << "the compression shows once it is in";
    EXPECT_LE(LargestDifferenceFromFinalRender(late), 1);

    // Both panes come from the same GL blending, so they must agree byte for byte. The tolerance
    // of one level is needed only against the final render.
    reopen();
    EXPECT_TRUE(Draw() == late) << "the settled pane is the pane of a preview opened after the compression";
}

TEST_F(WizardPreview, SixteenBitImagesMatchTheFinalRenderAsTheDisplayShowsThem)
{
    Make(2);
    model->rightData.brightness = -20;
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    // The preview's pixel maps index 16-bit samples by their top 8 bits;
    // the final render interpolates between entries.
    EXPECT_LE(LargestDifferenceFromFinalRender(Draw()), 2);
}

TEST_F(WizardPreview, TheLeftViewportShowsTheLeftVariation)
{
    Make(1);
    // Default settings with the maps bypassed leave the left image's samples unchanged, so they
    // can be compared directly. The brightness on the right shows that one side's settings do not
    // reach the other.
    model->leftData = tagWizardData{};
    model->leftData.bypassColorMaps = 1;
    model->rightData.brightness = 40;
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    const std::vector<uint8_t> shown = Draw();
    VPoint origin;
    preview.GetDrawOrigin(&origin);
    int differences = 0;
    for (int y = 1; y < kImageHeight - 1; ++y)
        for (int x = 1; x < kImageWidth - 1; ++x)
            differences += ShownAt(shown, origin.v + y, origin.h + x, 0) != Sample(*model->leftImage(), x, y, 0);
    EXPECT_EQ(differences, 0);
}

// The tiles are resident only after a draw, so the test draws once before it looks at them. A
// refresh then drops the tiles of a variation whose maps changed and leaves the others alone.
TEST_F(WizardPreview, OnlyTheChangedVariationIsUploadedAgain)
{
    Make(1);
    (void)Draw();
    ZarvelTexLayer* left = preview.Renderer().FindLayer(KVWizardRenderer::kWizardLayerLeft);
    ZarvelTexLayer* right = preview.Renderer().FindLayer(KVWizardRenderer::kWizardLayerRight);
    ASSERT_FALSE(left->ResidentImageTiles().empty());
    ASSERT_FALSE(right->ResidentImageTiles().empty());
    // Remembered so that the end of the test can tell that the left side still uses the same
    // texture after the right side's tiles were dropped.
    const GLuint leftTexture = left->ResidentImageTiles().front().texName;

    model->rightData.dravikOpacity = 10; // no map change: tiles stay
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    EXPECT_FALSE(right->ResidentImageTiles().empty());
    model->rightData.brightness += 10;
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    EXPECT_TRUE(right->ResidentImageTiles().empty());
    ASSERT_FALSE(left->ResidentImageTiles().empty());
    EXPECT_EQ(left->ResidentImageTiles().front().texName, leftTexture);
}

// The two answers differ on purpose: a point in the dark area beside the image still belongs to
// its viewport, while a point in the gap belongs to none and gives -1. Image columns run from 0 to
// 99 and rows from 0 to 59, so h + 99 is just inside and v + 61 is outside.
TEST_F(WizardPreview, PointsInTheGapOrBesideTheImageAreNotInIt)
{
    Make(1);
    VPoint origin;
    preview.GetDrawOrigin(&origin);
    struct Case {
        VPoint point;
        bool inImage;
        int viewport;
    } const cases[] = {
        {{origin.v + 5, origin.h + 5}, true, ZarvelPreviewView::kViewportLeft},
        {{origin.v + 5, kPaneWidth / 2 + 2 + origin.h + 99}, true, ZarvelPreviewView::kViewportRight},
        {{origin.v + 5, kPaneWidth / 2}, false, -1},                             // the gap
        {{origin.v + 5, origin.h - 3}, false, ZarvelPreviewView::kViewportLeft}, // the dark area
        {{origin.v + 61, origin.h + 5}, false, ZarvelPreviewView::kViewportLeft},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview.IsPointInImage(c.point), c.inImage) << c.point.v << "," << c.point.h;
        // LocalToViewport() gets a copy, so the table entry stays as it is.
        VPoint local = c.point;
        EXPECT_EQ(preview.LocalToViewport(local), c.viewport);
    }
}

TEST_F(WizardPreview, TheDropperAveragesTheSquareAsTheLeftViewportShowsIt)
{
    Make(1);
    model->leftData = tagWizardData{};
    // With a brightness change the left maps alter the colours, so a dropper that returned the
    // plain average would be noticed.
    model->leftData.brightness = 20;
    ASSERT_EQ(preview.RefreshFromModel(), 0);
    VPoint origin;
    preview.GetDrawOrigin(&origin);
    // At 100 % the square is 9 x 9; at the image corner it is clipped.
    for (const VPoint& at : {VPoint{30, 40}, VPoint{0, 0}, VPoint{kImageHeight - 1, kImageWidth - 1}}) {
        unsigned char rgb[3] = {};
        ASSERT_TRUE(preview.GetAvgColorAt(VPoint{origin.v + at.v, origin.h + at.h}, rgb));
        for (int c = 0; c < 3; ++c) {
            uint64_t sum = 0, count = 0;
            // The limits cut the square to the image: around (30, 40) it has 81 pixels, around
            // either corner only 5 * 5 = 25. Dividing by the real count keeps the corner averages
            // from coming out too dark.
            for (int y = std::max(at.v - 4, 0); y <= std::min(at.v + 4, kImageHeight - 1); ++y)
                for (int x = std::max(at.h - 4, 0); x <= std::min(at.h + 4, kImageWidth - 1); ++x, ++count)
                    sum += Sample(*model->leftImage(), x, y, c);
            const int average = static_cast<int>(static_cast<double>(sum) / static_cast<double>(count) + 0.5);
            // The average is rounded first and then looked up in the map. Mapping each pixel
            // before averaging could give another value, since the maps need not be linear.
            const int expected = static_cast<int>(preview.Renderer().LeftMaps().channel(c)[average] * 255.0f + 0.5f);
            EXPECT_EQ(rgb[c], expected) << at.v << "," << at.h << " channel " << c;
        }
    }
    unsigned char rgb[3] = {};
    EXPECT_FALSE(preview.GetAvgColorAt(VPoint{origin.v + 5, kPaneWidth / 2}, rgb)) << "the gap";
    EXPECT_FALSE(preview.GetAvgColorAt(VPoint{2, 2}, rgb)) << "the dark area beyond the square's reach";
}

TEST_F(WizardPreview, GreyAndSixteenBitSamplesAverageWithoutOverflow)
{
    // Two bytes per sample and one colour channel. Each sample is set to 32768, the 16-bit white,
    // and two of them already add up to 65536, more than 16 bits hold. The whole square adds up to
    // 81 * 32768 = 2654208.
    Make(2, 1);
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            wizard_test::SetSample(*model->leftImage(), x, y, 0, 32768);
    VPoint origin;
    preview.GetDrawOrigin(&origin);
    unsigned char rgb[3] = {};
    ASSERT_TRUE(preview.GetAvgColorAt(VPoint{origin.v + 30, origin.h + 50}, rgb));
    // White has to land on entry 255 of the maps. Red and green are looked up in their own maps
    // although both start from the same grey sample.
    const int white = static_cast<int>(preview.Renderer().LeftMaps().red[255] * 255.0f + 0.5f);
    const int greenWhite = static_cast<int>(preview.Renderer().LeftMaps().green[255] * 255.0f + 0.5f);
    EXPECT_EQ(rgb[0], white);
    EXPECT_EQ(rgb[1], greenWhite) << "grey samples count as (g, g, g)";
}

TEST_F(WizardPreview, ThePickBlinksTheChosenSideAndPlaysTheClick)
{
    Make(1);
    int clicks = 0;
    preview.SetClickSound([&] { ++clicks; });
    (void)Draw();
    preview.HighlightPreview(false);
    EXPECT_EQ(clicks, 1);
    // Read directly and not through Draw(), because its OnDraw() would paint the pane again before
    // the outline could be seen.
    std::vector<uint8_t> bottomUp(kPaneWidth * kPaneHeight * 4);
    glReadPixels(0, 0, kPaneWidth, kPaneHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // The outline ends grey (0.6) on the right image's last column and
    // first row, and the left image keeps its own pixels there.
    const auto shownAt = [&](int v, int h) {
        // The buffer still has the bottom row first, so row v is found at 79 - v. Only red is
        // looked at, and for the outline 0.6 * 255 = 153.
        return bottomUp[(static_cast<size_t>(kPaneHeight - 1 - v) * kPaneWidth + static_cast<size_t>(h)) * 4];
    };
    const VPoint origin = RightImageOrigin();
    EXPECT_NEAR(shownAt(origin.v + kImageHeight / 2, origin.h + kImageWidth - 1), 153, 1);
    EXPECT_NEAR(shownAt(origin.v, origin.h + kImageWidth / 2), 153, 1);
    // Taking off 132 leads to the same image column in the left viewport, which must not carry the
    // outline.
    EXPECT_NE(shownAt(origin.v + kImageHeight / 2, origin.h + kImageWidth - 1 - (kPaneWidth / 2 + 2)), 153);
    EXPECT_GT(view->RedrawRequests(), 0);
}

// Make() is not used, because it requires the first refresh to succeed and here that refresh has
// to fail.
TEST_F(WizardPreview, MissingColourTablesComeBackAsTheirCodeAndALaterRefreshTriesAgain)
{
    view = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
    ASSERT_NE(view, nullptr) << "no window-less GL context";
    image = MakeImage(kImageWidth, kImageHeight, 3, 1);
    model = MakeModel(image.get());
    model->SetSurroundingLayers(nullptr, nullptr);
    model->FirstStep(1);
    preview.SetModel(model.get());
    ZarvelScene scene = model->m_imageScene;
    ASSERT_EQ(preview.Init(view.get(), scene), 0);
    // No filter bundle in this process: the tables cannot be found.
    KVLookupData::ResetForTesting();
    int status = 0;
    // The failure must arrive as a return value and not as an exception. Since status starts at 0,
    // a refresh that set nothing would fail the next check.
    EXPECT_NO_THROW(status = preview.RefreshFromModel());
    EXPECT_EQ(status, kZarvelInvalidState);
    // The same preview is refreshed again without a new Init(), so the failed attempt must not
    // have left it unusable.
    wizard_test::LoadColourTables();
    EXPECT_EQ(preview.RefreshFromModel(), 0);
}

// TearDown() adds a third call. The renderer can still be queried afterwards and reports no
// program and no layers.
TEST_F(WizardPreview, DisposeTwiceIsHarmless)
{
    Make(1);
    preview.Dispose();
    preview.Dispose();
    EXPECT_EQ(preview.Renderer().DefaultProgram(), 0u);
    EXPECT_TRUE(preview.Renderer().LayerIDs().empty());
}

} // namespace
