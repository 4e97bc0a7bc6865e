// The full-control window's first frame on the real controller: drawing it
// never waits for a compression made in the background, the after side's
// or the navigator's.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef KV_FAKE_DRAVIK
#include "FakeCompression.h"
#endif
#include "KVDialogMessages.h"
#include "KVProMessages.h"
#include "ProControllerFixture.h"
#include "ZarvelGL.h"
#include "ZarvelViewMessages.h"

namespace {

#ifdef KV_FAKE_DRAVIK

constexpr VPoint kPointer{150, 200}; // v, h in the 400 x 300 pane
// A draw that waited for the held compression is let go after this long,
// so that the failure is told rather than the run stopped.
constexpr auto kLetGoAfter = std::chrono::seconds(20);

// Lets the held compression go when told to, or after kLetGoAfter: says
// whether it had to.
class HoldRelease {
public:
    explicit HoldRelease(FakeCompression& fake)
        : m_thread([this, &fake] {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_forced = !m_done.wait_for(lock, kLetGoAfter, [this] { return m_told; });
              fake.Hold(false);
          })
    {
    }
    ~HoldRelease() { Release(); }
    bool Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_told = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_forced;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_told = false;
    bool m_forced = false;
    std::thread m_thread;
};

class ProFirstFrameTest : public ProControllerTest {
protected:
    void SetUp() override
    {
        ProControllerTest::SetUp();
        ASSERT_NE(fake.log, nullptr);
        fake.log->invert = 1;
        model.m_viewMode = 0; // the after side over the whole pane
        ProStateData& settings = model.mCurrentPreviewData;
        settings.mToneData.m_bDravikEnabled = true;
        settings.mToneData.mDREStrength = 60;
        model.mHoverPreviewData = settings; // what the navigator shows
        model.SetCompressInBackground(true);
        dravikLibrary = KV_FAKE_DRAVIK;
        MakeController();
        window->SetPreviewMouse(kPointer);
    }
    std::string AfterRed() { return Control("NavViewInfoAfterRed").Text(); }
    bool CompressionUnderWay() { return controller->PreviewView().Renderer().AfterEffect().CompressionUnderWay(); }
    // The navigator shows its one side from the before engine.
    bool NavCompressionUnderWay() { return controller->NavView().Renderer().BeforeEffect().CompressionUnderWay(); }
    // Once the copy is made, the window's timer ticks: the tick that takes
    // it in asks the surface for a redraw.
    template <typename UnderWay> void TickOnceMade(ZarvelOffscreenGLView& surface, UnderWay underWay)
    {
        while (underWay())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int requests = surface.RedrawRequests();
        Send(kMsgCursorTimer);
        EXPECT_GT(surface.RedrawRequests(), requests) << "the tick that takes the copy in draws again";
    }
    // The navigator's pane as drawn.
    std::vector<uint8_t> NavPixels()
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(navSurface->PaneWidth()) * navSurface->PaneHeight() * 4);
        EXPECT_TRUE(navSurface->GLHost().MakeCurrent());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, navSurface->GLHost().DefaultFramebuffer());
        glReadPixels(0, 0, navSurface->PaneWidth(), navSurface->PaneHeight(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    FakeCompression fake{KV_FAKE_DRAVIK};
};

// Drawn while the compressed copy is made, the frame comes at once and its
// readouts wait; the tick that takes the copy in asks for a redraw, whose
// readouts show the compressed after side under the pointer.
TEST_F(ProFirstFrameTest, TheFirstFrameDoesNotWaitAndTheReadoutsComeWithTheTick)
{
    fake.Hold(true);
    HoldRelease release(fake);
    ASSERT_EQ(controller->PreviewView().RefreshFromModel(), 0);
    Send(kZarvelMsgPreviewDraw);
    EXPECT_TRUE(CompressionUnderWay()) << "the draw waited for the compression";
    EXPECT_EQ(AfterRed(), "") << "no readout of a side still being made";
    ASSERT_FALSE(release.Release()) << "the draw waited until the compression was let go";

    TickOnceMade(*previewSurface, [this] { return CompressionUnderWay(); });
    Send(kZarvelMsgPreviewDraw);
    tagBeforeAfterColorInfo shown{};
    ASSERT_TRUE(controller->PreviewView().ColorInfoAt(kPointer, shown));
    EXPECT_EQ(AfterRed(), std::to_string(shown.after[0]));
    EXPECT_NE(shown.after[0], shown.before[0]) << "the compressed (inverted) side";
}

// The navigator's first draw does not wait for its compressed copy either:
// it shows the unedited stand-in, and the tick that takes the copy in draws
// it again, as a navigator that waited would have drawn it.
TEST_F(ProFirstFrameTest, TheNavigatorsFirstDrawDoesNotWaitAndTheCompressedImageComesWithTheTick)
{
    fake.Hold(true);
    HoldRelease release(fake);
    Send(kMsgNavRefresh);
    Send(kZarvelMsgNavDraw);
    EXPECT_TRUE(NavCompressionUnderWay()) << "the navigator's draw waited for the compression";
    const std::vector<uint8_t> standIn = NavPixels();
    ASSERT_FALSE(release.Release()) << "the draw waited until the compression was let go";

    TickOnceMade(*navSurface, [this] { return NavCompressionUnderWay(); });
    Send(kZarvelMsgNavDraw);
    const std::vector<uint8_t> settled = NavPixels();
    EXPECT_NE(settled, standIn) << "the compressed (inverted) image";

    model.SetCompressInBackground(false);
    MakeController();
    Send(kMsgNavRefresh);
    Send(kZarvelMsgNavDraw);
    EXPECT_EQ(NavPixels(), settled) << "as a navigator that waited for the compression";
}

#endif

} // namespace
