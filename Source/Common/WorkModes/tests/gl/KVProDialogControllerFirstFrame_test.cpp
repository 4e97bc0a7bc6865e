// The full-control window's first frame on the real controller: drawing it
// never waits for the after side's compression made in the background.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#ifdef KV_FAKE_DRAVIK
#include "FakeCompression.h"
#endif
#include "KVDialogMessages.h"
#include "KVProMessages.h"
#include "ProControllerFixture.h"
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
        model.SetCompressInBackground(true);
        dravikLibrary = KV_FAKE_DRAVIK;
        MakeController();
        window->SetPreviewMouse(kPointer);
    }
    std::string AfterRed() { return Control("NavViewInfoAfterRed").Text(); }
    bool CompressionUnderWay() { return controller->PreviewView().Renderer().AfterEffect().CompressionUnderWay(); }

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

    while (CompressionUnderWay())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int requests = previewSurface->RedrawRequests();
    Send(kMsgCursorTimer);
    EXPECT_GT(previewSurface->RedrawRequests(), requests) << "the tick that takes the copy in draws again";
    Send(kZarvelMsgPreviewDraw);
    tagBeforeAfterColorInfo shown{};
    ASSERT_TRUE(controller->PreviewView().ColorInfoAt(kPointer, shown));
    EXPECT_EQ(AfterRed(), std::to_string(shown.after[0]));
    EXPECT_NE(shown.after[0], shown.before[0]) << "the compressed (inverted) side";
}

#endif

} // namespace
