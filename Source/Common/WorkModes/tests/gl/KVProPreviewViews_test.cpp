// The full-control preview and navigator on a real GL context (window-less
// EGL): each view mode draws the before and after sides where they belong,
// with the 4-pixel strip between the halves left black; what is drawn at
// 100 % is what the full-resolution render gives; the navigator shows the
// hover settings.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#ifdef KV_FAKE_DRAVIK
#include "FakeCompression.h"
#endif
#include "KVProNavView.h"
#include "KVProPreviewView.h"
#include "ProPreviewImages.h"
#include "ZarvelGL.h"
#include "ZarvelOffscreenGLView.h"

namespace {

using Rgb = std::array<int, 3>;

// The gap positions follow from these: with a width of 200 the black columns are 98 to 101, with a
// height of 120 the black rows are 58 to 61.
constexpr int kPaneWidth = 200;
constexpr int kPaneHeight = 120;
constexpr int kGrey = 100;
const Rgb kBlack{0, 0, 0};
const Rgb kBefore{kGrey, kGrey, kGrey};

// One preview of a flat grey photograph larger than the pane, shown at
// 100 %, the after side brightened.
struct Preview {
    // A constructor cannot use gtest's fatal assertions, so success is kept in ready, which stays
    // false without a platform or when Init or the refresh fails. Tests check ready before they
    // read pixels, because At needs the platform.
    explicit Preview(int viewMode, bool showPreview = true)
        : image(proimages::MakeCache(400, 300, 1, 3, 0, [](int, int, int) { return kGrey; })), pro(image.get())
    {
        pro.model.m_viewMode = viewMode;
        pro.model.m_zoomStop = ZarvelPreviewView::kZoomStopActual;
        pro.model.mShowPreview = showPreview;
        // Both sides come from the same grey picture; this setting is what makes the after side
        // differ from the before side.
        pro.model.mCurrentPreviewData.mToneData.mBrightness = 60;
        platform = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
        if (!platform)
            return;
        view.SetModel(&pro.model);
        ZarvelScene scene = pro.model.m_imageScene;
        // The refresh is tried only after Init has answered 0.
        ready = view.Init(platform.get(), scene) == 0 && view.RefreshFromModel() == 0;
        if (ready)
            view.OnDraw();
    }
    ~Preview()
    {
        // The view is disposed while the platform view it was bound to still exists. Without a
        // platform it was never initialised, so there is nothing to dispose.
        if (platform)
            view.Dispose();
    }

    // The pane's pixel at (x, y), y down.
    Rgb At(int x, int y)
    {
        // The buffer starts at zero, so a context that cannot be made current reads as black.
        uint8_t rgba[4] = {};
        if (platform->GLHost().MakeCurrent()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, platform->GLHost().DefaultFramebuffer());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // OpenGL counts rows from the bottom, so y = 0 is read from row 119.
            glReadPixels(x, kPaneHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        }
        return {rgba[0], rgba[1], rgba[2]};
    }

    // The order of the members matters: pro is built from image, and destruction runs backwards,
    // so the view goes before the platform and the picture outlives the model that points to it.
    ZarvelCacheRef image;
    proimages::ProModel pro;
    std::unique_ptr<ZarvelOffscreenGLView> platform;
    KVProPreviewView view{KV_REAL_DRAVIK};
    bool ready = false;
};

// The after side's colour, as view mode 0 shows it everywhere.
Rgb AfterColour()
{
    Preview single(0);
    // A function that returns a value cannot use ASSERT, so a failure is recorded here without
    // leaving the function.
    EXPECT_TRUE(single.ready);
    return single.At(kPaneWidth / 2, 10);
}

TEST(ProPreviewViewModes, EachModeDrawsItsSidesWithTheGapBetween)
{
    const Rgb after = AfterColour();
    // If the settings did not change the grey visibly, the checks below could not tell the after
    // side from the before side.
    ASSERT_GT(after[0], kGrey + 10);  // the settings do show
    const int W = kPaneWidth, H = kPaneHeight;
    for (const int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("view mode " + std::to_string(mode));
        Preview preview(mode);
        ASSERT_TRUE(preview.ready);
        switch (mode) {
        case 0:
            // The middle column is among the samples because a gap drawn by mistake in the single
            // view would show there.
            for (const int x : {0, W / 2, W - 1})
                EXPECT_EQ(preview.At(x, 10), after) << x;
            break;
        // The picture has one colour everywhere, so modes 1 and 2 give the same samples, as do 3
        // and 4. What is checked is which side lies where and the exact edges of the gap: column
        // 97 is the last of the before side, 102 the first of the after side.
        case 1:
        case 2:  // left before, right after, columns W/2 - 2 .. W/2 + 1 black
            EXPECT_EQ(preview.At(0, 10), kBefore);
            EXPECT_EQ(preview.At(W / 2 - 3, 10), kBefore);
            for (int x = W / 2 - 2; x < W / 2 + 2; ++x)
                EXPECT_EQ(preview.At(x, 10), kBlack) << x;
            EXPECT_EQ(preview.At(W / 2 + 2, 10), after);
            EXPECT_EQ(preview.At(W - 1, 10), after);
            break;
        case 3:
        case 4:  // upper before, lower after, rows H/2 - 2 .. H/2 + 1 black
            EXPECT_EQ(preview.At(W - 1, 0), kBefore);
            // Row 57 is the last of the upper half and row 62 the first of the lower one.
            EXPECT_EQ(preview.At(W - 1, H / 2 - 3), kBefore);
            for (int y = H / 2 - 2; y < H / 2 + 2; ++y)
                EXPECT_EQ(preview.At(W - 1, y), kBlack) << y;
            EXPECT_EQ(preview.At(W - 1, H / 2 + 2), after);
            EXPECT_EQ(preview.At(W / 2, H / 2 + 10), after);
            break;
        }
    }
}

TEST(ProPreviewViewModes, WithoutPreviewEveryViewportShowsTheBeforeSide)
{
    for (const int mode : {0, 1, 2, 3, 4}) {
        Preview preview(mode, false);
        ASSERT_TRUE(preview.ready) << mode;
        EXPECT_EQ(preview.At(5, 5), kBefore) << mode;
        // The point (195, 70) lies in the second viewport in modes 1 to 4: right of column 101 and
        // below row 61. That is where the after side would show if the switch were ignored.
        EXPECT_EQ(preview.At(kPaneWidth - 5, kPaneHeight / 2 + 10), kBefore) << mode;
    }
}

TEST(ProPreviewViewModes, ColourQueriesAnswerTheSideShownAndNothingInTheGap)
{
    Preview preview(1);
    ASSERT_TRUE(preview.ready);
    // This makes and disposes a second preview while the first one lives, so the queries below
    // also have to work after another GL view was in use.
    const Rgb after = AfterColour();
    uint8_t rgb[3] = {1, 1, 1};
    // VPoint takes the vertical coordinate first: this is row 10, column 20, in the left viewport.
    // Column 180 lies in the right one, column 100 in the gap.
    EXPECT_TRUE(preview.view.ColorAt(VPoint{10, 20}, rgb));
    EXPECT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), kBefore);
    EXPECT_TRUE(preview.view.ColorAt(VPoint{10, kPaneWidth - 20}, rgb));
    EXPECT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), after);
    EXPECT_FALSE(preview.view.ColorAt(VPoint{10, kPaneWidth / 2}, rgb));
    // rgb still held the after colour from the query before, so the black was written by the call
    // that answered false.
    EXPECT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), kBlack);
    tagBeforeAfterColorInfo info;
    // The point lies on the before side, yet the information has the values of both sides for it.
    ASSERT_TRUE(preview.view.ColorInfoAt(VPoint{10, 20}, info));
    EXPECT_EQ(info.before[0], kGrey);
    EXPECT_EQ(info.after[0], after[0]);
}

// What the preview draws at 100 % is, pixel for pixel, what the
// full-resolution render gives.
TEST(ProPreviewView, TheDrawnAfterSideEqualsTheFullResolutionRender)
{
    ZarvelCacheRef image = proimages::Picture(500, 400, 1);
    proimages::ProModel pro(image.get());
    pro.model.m_viewMode = 0;
    pro.model.m_zoomStop = ZarvelPreviewView::kZoomStopActual;
    ProStateData& s = pro.model.mCurrentPreviewData;
    s.mToneData.mBrightness = 25;
    // Clarity and sharpening depend on neighbouring pixels, so the comparison also notices a pane
    // drawn with different surroundings than the full render had.
    s.mToneData.mClarityAmount = 60;
    s.mColorData.mVibranceAmount = 30;
    s.mDetailData.mEnableDetailMode = true;
    s.mDetailData.mSharpeningAmount = 120;
    std::unique_ptr<ZarvelOffscreenGLView> platform = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
    ASSERT_NE(platform, nullptr);
    KVProPreviewView view{KV_REAL_DRAVIK};
    view.SetModel(&pro.model);
    ZarvelScene scene = pro.model.m_imageScene;
    ASSERT_EQ(view.Init(platform.get(), scene), 0);
    ASSERT_EQ(view.RefreshFromModel(), 0);
    view.OnDraw();
    std::vector<uint8_t> pane(static_cast<size_t>(kPaneWidth) * kPaneHeight * 4);
    ASSERT_TRUE(platform->GLHost().MakeCurrent());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, platform->GLHost().DefaultFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kPaneWidth, kPaneHeight, GL_RGBA, GL_UNSIGNED_BYTE, pane.data());
    VPoint origin{0, 0};
    // The draw origin is where the picture's corner lies in the pane, so pane point (x, y) shows
    // picture pixel (x - h, y - v). With an origin of -150, column 5 would show picture column
    // 155.
    view.GetDrawOrigin(&origin);

    // The second view has the same model but neither platform nor Init: ReadImage renders without
    // a pane.
    KVProPreviewView full{KV_REAL_DRAVIK};
    full.SetModel(&pro.model);
    ZarvelPSImageCache* out = nullptr;
    const int status = full.ReadImage(out);
    // The cache is adopted before the status is checked, so a failing assertion, which leaves the
    // test at once, does not leak it.
    ZarvelCacheRef rendered = ZarvelCacheRef::Adopt(out);
    ASSERT_EQ(status, 0);
    int differing = 0;
    // Five pixels are left out at the top and the sides and thirty rows at the bottom, which
    // leaves 190 x 85 pixels with three channels each.
    for (int y = 5; y < kPaneHeight - 30; ++y)  // above the title boxes
        for (int x = 5; x < kPaneWidth - 5; ++x)
            for (int c = 0; c < 3; ++c) {
                // The pane was read bottom row first, so the row index is turned round; x and y
                // count from the upper left as in the picture.
                const uint8_t drawn = pane[(static_cast<size_t>(kPaneHeight - 1 - y) * kPaneWidth + x) * 4 + c];
                differing += drawn != proimages::Sample(*rendered, x - origin.h, y - origin.v, c);
            }
    EXPECT_EQ(differing, 0);
    // Guards the comparison above: had the settings done nothing, two unedited images would agree
    // as well. The sample is the centre of the 500 x 400 picture.
    EXPECT_NE(proimages::Sample(*rendered, 250, 200, 0), proimages::Sample(*image, 250, 200, 0));
    full.Dispose();
    view.Dispose();
}

#ifdef KV_FAKE_DRAVIK
// The whole pane as drawn now.
std::vector<uint8_t> ReadPane(ZarvelOffscreenGLView& platform)
{
    // The rows stay in OpenGL's order, bottom first. That does no harm here, since panes are only
    // compared with one another. If the context cannot be made current, the result is all zeros.
    std::vector<uint8_t> pane(static_cast<size_t>(kPaneWidth) * kPaneHeight * 4);
    if (platform.GLHost().MakeCurrent()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, platform.GLHost().DefaultFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kPaneWidth, kPaneHeight, GL_RGBA, GL_UNSIGNED_BYTE, pane.data());
    }
    return pane;
}

// The window's first frame does not wait for the after side's compressed
// copy: until it comes the after side shows the unedited image through the
// other settings. Whoever finds it made takes it in: the timer tick, or a
// colour readout asked before the tick; either way the next tick asks for a
// redraw, and from then on the pane is what a preview that waited for it
// shows.
TEST(ProPreviewView, TheCompressionMadeInTheBackgroundShowsFromTheTickThatFindsIt)
{
    FakeCompression fake(KV_FAKE_DRAVIK);
    ASSERT_NE(fake.log, nullptr);
    // The inverted result sets the compressed copy clearly apart from the unedited image, which
    // the comparison of the early and the settled pane relies on.
    fake.log->invert = 1;
    ZarvelCacheRef image = proimages::Picture(500, 400, 1);
    // Both kinds of preview are opened with the same settings, so their panes can be compared byte
    // for byte. An ASSERT in here leaves only the lambda, not the test.
    const auto open = [&](proimages::ProModel& pro, KVProPreviewView& view, ZarvelOffscreenGLView& platform) {
        pro.model.m_viewMode = 0;
        pro.model.m_zoomStop = ZarvelPreviewView::kZoomStopActual;
        ProStateData& s = pro.model.mCurrentPreviewData;
        s.mToneData.mBrightness = 25;
        s.mToneData.m_bDravikEnabled = true;
        s.mToneData.mDREStrength = 60;
        view.SetModel(&pro.model);
        ZarvelScene scene = pro.model.m_imageScene;
        ASSERT_EQ(view.Init(&platform, scene), 0);
        ASSERT_EQ(view.RefreshFromModel(), 0);
        view.OnDraw();
    };
    // This model does not ask for background compression, so its first draw already has the
    // compressed copy and gives the reference pane.
    proimages::ProModel waitedPro(image.get());
    std::unique_ptr<ZarvelOffscreenGLView> waitedPlatform = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
    ASSERT_NE(waitedPlatform, nullptr);
    KVProPreviewView waited{KV_FAKE_DRAVIK};
    open(waitedPro, waited, *waitedPlatform);
    const std::vector<uint8_t> settled = ReadPane(*waitedPlatform);
    waited.Dispose();

    for (const bool byReadout : {false, true}) {
        SCOPED_TRACE(byReadout ? "taken in by a readout" : "taken in by the tick");
        // The hold has to be in place before the preview is opened, or the compression could
        // finish before the early frame is read.
        fake.Hold(true);
        proimages::ProModel pro(image.get());
        pro.model.SetCompressInBackground(true);
        std::unique_ptr<ZarvelOffscreenGLView> platform = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
        ASSERT_NE(platform, nullptr);
        KVProPreviewView view{KV_FAKE_DRAVIK};
        open(pro, view, *platform);
        // Makes sure that the early frame really was drawn with the compression still running.
        ASSERT_TRUE(view.Renderer().AfterEffect().CompressionUnderWay());
        const std::vector<uint8_t> early = ReadPane(*platform);
        EXPECT_FALSE(early == settled) << "the first frame shows the unedited image";
        const int requests = platform->RedrawRequests();
        // UpdateSelf is the timer tick. With nothing finished it must not ask for a redraw.
        view.UpdateSelf();
        EXPECT_EQ(platform->RedrawRequests(), requests) << "nothing new while the compression runs";

        fake.Hold(false);
        // Waits until the worker is done. The finished copy is not taken in by this: that is left
        // to the readout or to the tick below.
        while (view.Renderer().AfterEffect().CompressionUnderWay())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (byReadout) {
            uint8_t rgb[3] = {};
            // The readout takes the copy in but the pane still shows the old frame, so the tick
            // after it must ask for the redraw in this case too.
            ASSERT_TRUE(view.GetColorAt(VPoint{kPaneHeight / 2, kPaneWidth / 2}, rgb));
        }
        view.UpdateSelf();
        EXPECT_GT(platform->RedrawRequests(), requests);
        view.OnDraw();
        EXPECT_TRUE(ReadPane(*platform) == settled) << "the settled pane is the pane of a preview that waited";
        const int settledRequests = platform->RedrawRequests();
        // A further tick must find nothing new, or the pane would be redrawn at every tick.
        view.UpdateSelf();
        EXPECT_EQ(platform->RedrawRequests(), settledRequests) << "taken in once";
        view.Dispose();
    }
}
#endif

// The navigator shows the hover settings, never the current ones.
TEST(ProNavView, ShowsTheHoverSettingsOnAReducedCopy)
{
    ZarvelCacheRef image = proimages::MakeCache(400, 300, 1, 3, 0, [](int, int, int) { return kGrey; });
    proimages::ProModel pro(image.get());
    // Current and hover settings pull in opposite directions, so using the wrong set would darken
    // the pane instead of merely leaving it unchanged.
    pro.model.mCurrentPreviewData.mToneData.mBrightness = -60;
    pro.model.mHoverPreviewData = ProStateData{};
    pro.model.mHoverPreviewData.mToneData.mBrightness = 60;
    std::unique_ptr<ZarvelOffscreenGLView> platform = ZarvelOffscreenGLView::Create(100, 100);
    ASSERT_NE(platform, nullptr);
    KVProNavView nav{KV_REAL_DRAVIK};
    nav.SetModel(&pro.model);
    ZarvelScene scene = pro.model.m_imageScene;
    ASSERT_EQ(nav.Init(platform.get(), scene), 0);
    // The width decides the fit: 100 / 400 = 0.25, against 100 / 300 for the height. One percent
    // is kept as a margin, which gives 0.2475.
    EXPECT_FLOAT_EQ(nav.Renderer().RenderMag(), 0.99f * 0.25f);
    ASSERT_EQ(nav.RefreshFromModel(), 0);
    nav.OnDraw();
    uint8_t rgba[4] = {};
    ASSERT_TRUE(platform->GLHost().MakeCurrent());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, platform->GLHost().DefaultFramebuffer());
    glReadPixels(50, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_GT(rgba[0], kGrey + 10);  // brighter: the hover settings
    // The first tile of the full-size level was not processed, although the pane shows the
    // settings: the drawing came from the reduced copy.
    EXPECT_FALSE(nav.Renderer().AfterEffect().IsEffectAppliedToTile(0, 0, 0));
    nav.Dispose();
}

}  // namespace
