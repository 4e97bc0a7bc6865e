/*
 * Tests the binding that compresses an image's tonal range through a library loaded at run time.
 * The Binding cases use a fake library that records the calls in a log, from which strip sizes,
 * call counts and sample ranges are read back; the RealDravik cases run the real one and judge the
 * pixels. A ProcessImage call analyses the image strip by strip and then renders it, in place or
 * into a target tile. A later call on the same binding and image reuses the analysis until it is
 * forgotten. Failures come back as non-zero results.
 */
#include "KVDravik.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeDravikLog.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "support/CacheBytes.h"
#include "support/EffectsImages.h"

namespace {

// Fills every sample with one value, the extra planes included, so any change to the cache shows
// in its bytes. The caller releases the cache.
ZarvelPSImageCache* Cache(int width, int height, int depth, int extra, int value)
{
    auto* cache = new ZarvelPSImageCache(-1, false);
    EXPECT_EQ(cache->Create(depth == 2 ? 11 : 3, width, height, depth, 3, extra, 0, 0), 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = cache->GetData(y);
        for (int i = 0; i < width * (3 + extra); ++i) {
            if (depth == 2)
                reinterpret_cast<uint16_t*>(row)[i] = static_cast<uint16_t>(value);
            else
                row[i] = static_cast<unsigned char>(value);
        }
    }
    return cache;
}

class Binding : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZarvelErrors::ClearErrorLog();
        // The binding loads the same file, so this handle reaches its log.
        m_fake = dlopen(KV_FAKE_DRAVIK, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_fake, nullptr) << dlerror();
        log = static_cast<FakeDravikLog*>(dlsym(m_fake, "gFakeDravikLog"));
        ASSERT_NE(log, nullptr);
        // A library that is still loaded is not loaded afresh, so counts from an earlier test
        // could remain in its log; each test starts from a cleared one.
        std::memset(log, 0, sizeof *log);
    }
    void TearDown() override { dlclose(m_fake); }
    std::string eventLog() const { return ReadFileText(ZarvelErrors::LogPath()); }

    ScopedTestHome home;
    FakeDravikLog* log = nullptr;

private:
    void* m_fake = nullptr;
};

TEST_F(Binding, StripsFollowTheBandsAndTheSetUpIsSquare)
{
    // The 300 rows split into a strip of 256 and the remaining 44. The set-up size is the same on
    // both sides although the image is 1000 by 300.
    ZarvelPSImageCache* cache = Cache(1000, 300, 1, 0, 90);
    {
        // The inner scope destroys the binding before the cache is released, so that the close
        // call from its destructor can be counted below.
        KVDravik binding(KV_FAKE_DRAVIK);
        ASSERT_EQ(binding.ProcessImage(cache), 0);
        EXPECT_EQ(log->setupWidth, 1200u);
        EXPECT_EQ(log->setupHeight, 1200u);
        ASSERT_EQ(log->analyzeBlocks, 2);
        EXPECT_EQ(log->blockRows[0], 256u);
        EXPECT_EQ(log->blockRows[1], 44u);
        EXPECT_EQ(log->renderBlocks, 2);
        EXPECT_TRUE(log->renderedInPlace);
        EXPECT_EQ(log->blackPoint, 1);
        EXPECT_EQ(log->strength, 70);
        EXPECT_EQ(log->frame.layout, 0u);
        EXPECT_EQ(log->frame.depth, 0u);
        EXPECT_EQ(log->frame.transfer, 2u);
    }
    EXPECT_EQ(log->close, 1);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(Binding, ANewStrengthRendersWithoutANewAnalysis)
{
    ZarvelPSImageCache* cache = Cache(64, 64, 1, 0, 90);
    KVDravik binding(KV_FAKE_DRAVIK);
    ASSERT_EQ(binding.ProcessImage(cache), 0);
    // The strength only matters to the render: the second call adds a pre-render, while the counts
    // of the analysis stay at 1.
    binding.SetStrength(30);
    ASSERT_EQ(binding.ProcessImage(cache), 0);
    EXPECT_EQ(log->preAnalyze, 1);
    EXPECT_EQ(log->process, 1);
    EXPECT_EQ(log->preRender, 2);
    EXPECT_EQ(log->strength, 30);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(Binding, AForgottenAnalysisIsClosedAndTheNextRenderAnalysesAgain)
{
    ZarvelPSImageCache* cache = Cache(64, 64, 1, 0, 90);
    KVDravik binding(KV_FAKE_DRAVIK);
    binding.ForgetAnalysis();  // nothing to forget yet
    EXPECT_EQ(log->close, 0);
    ASSERT_EQ(binding.ProcessImage(cache), 0);
    // Forgetting closes the library's session, but only if there is an analysis to drop. The next
    // ProcessImage has to start over, so both counts reach 2.
    binding.ForgetAnalysis();
    EXPECT_FALSE(binding.IsAnalysed());
    EXPECT_EQ(log->close, 1);
    ASSERT_EQ(binding.ProcessImage(cache), 0);
    EXPECT_TRUE(binding.IsAnalysed());
    EXPECT_EQ(log->preAnalyze, 2);
    EXPECT_EQ(log->preRender, 2);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(Binding, TransparencyIsTheUnusedFourthSample)
{
    // One extra plane makes four samples per pixel: the frame's layout becomes 2 instead of the 0
    // of plain RGB, and the fourth sample is declared unused.
    ZarvelPSImageCache* cache = Cache(32, 20, 1, 1, 90);
    KVDravik binding(KV_FAKE_DRAVIK);
    ASSERT_EQ(binding.ProcessImage(cache), 0);
    EXPECT_EQ(log->frame.layout, 2u);
    EXPECT_EQ(log->frame.unused_sample, 2u);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(Binding, SixteenBitImagesAreFullRangeInsideAndHostRangeAfter)
{
    for (bool fail : {false, true}) {
        ZarvelPSImageCache* cache = Cache(40, 30, 2, 0, 32768);
        const std::vector<uint8_t> before = CacheBytes(*cache);
        // The log outlives each round, so its maximum is reset. 32768 is white in the host's range
        // and reaches the library as 65535. The samples must be narrowed again on the failing path
        // too, or the host would be left with values above its range; an analysis that failed is
        // not kept for reuse.
        log->largestSample = 0;
        log->failPostAnalyze = fail;
        KVDravik binding(KV_FAKE_DRAVIK);
        EXPECT_EQ(binding.ProcessImage(cache), fail ? DRV_ERROR_PARAMETER : 0);
        EXPECT_EQ(log->largestSample, 65535u);
        EXPECT_EQ(CacheBytes(*cache), before);
        EXPECT_EQ(binding.IsAnalysed(), !fail);
        ZarvelPSImageCache::Release(cache);
    }
}

TEST_F(Binding, AMissingEntryPointIsNamed)
{
    ZarvelPSImageCache* cache = Cache(16, 16, 1, 0, 50);
    KVDravik binding(KV_FAKE_DRAVIK_WITHOUT_PROCESS);
    EXPECT_EQ(binding.ProcessImage(cache), 1016);
    EXPECT_NE(eventLog().find("missing entry point: DrvDRC_Process"), std::string::npos) << eventLog();
    EXPECT_NE(eventLog().find("Event (1016)"), std::string::npos);
    // With the entry point absent, its thunk returns -1 instead of calling through a null pointer.
    EXPECT_EQ(binding.DrvDRC_Process_Thunk(drv_processing_parameters_t{}), -1);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(Binding, AMissingLibraryLeavesThePixels)
{
    ZarvelPSImageCache* cache = Cache(16, 16, 1, 0, 50);
    const std::vector<uint8_t> before = CacheBytes(*cache);
    // Each way of not finding the library gives 1016: an absolute path without a file, a bare
    // name, which dlopen would otherwise look up along the system's search path, and the default
    // location.
    KVDravik binding(home.path() + "/libdravik.so");
    EXPECT_EQ(binding.ProcessImage(cache), 1016);
    EXPECT_EQ(CacheBytes(*cache), before);
    KVDravik relative("libdravik.so");  // never a bare name
    EXPECT_EQ(relative.LoadLibrary(), 1016);
    // Without the filter bundle the binding reports the library unavailable.
    KVDravik fromBundle;
    EXPECT_EQ(fromBundle.LoadLibrary(), 1016);
    EXPECT_FALSE(KVDravik::LibraryAvailable());
    ZarvelPSImageCache::Release(cache);
}

TEST_F(Binding, UnsupportedLayoutsAre1005)
{
    // A single grey plane is not a layout the binding takes, and a null cache is answered with the
    // same 1005.
    auto* grey = new ZarvelPSImageCache(-1, false);
    ASSERT_EQ(grey->Create(1, 32, 32, 1, 1, 0, 0, 0), 0);
    KVDravik binding(KV_FAKE_DRAVIK);
    EXPECT_EQ(binding.ProcessImage(grey), 1005);
    EXPECT_EQ(binding.ProcessImage(static_cast<ZarvelPSImageCache*>(nullptr)), 1005);
    ZarvelPSImageCache::Release(grey);
}

// The real library on a picture with deep shadows and bright highlights.
TEST(RealDravik, LiftsShadowsAndKeepsBlackAndWhite)
{
    ScopedTestHome home;
    auto* cache = new ZarvelPSImageCache(-1, false);
    ASSERT_EQ(cache->Create(3, 400, 300, 1, 3, 0, 0, 0), 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            unsigned char* p = cache->GetData(y) + x * 3;
            // Five black and five white columns at the edges frame a dark half of 20 to 39 and a
            // light half of 200 to 239. The shadow mean is taken over 100 by 100 pixels well
            // inside the dark half, hence the division by 10000.
            const int level = x < 5 ? 0 : (x > 394 ? 255 : (x < 200 ? 20 + (x + y) % 20 : 200 + (x * y) % 40));
            p[0] = p[1] = p[2] = static_cast<unsigned char>(level);
        }
    auto shadowMean = [cache] {
        double sum = 0;
        for (int y = 100; y < 200; ++y)
            for (int x = 50; x < 150; ++x)
                sum += cache->GetData(y)[x * 3];
        return sum / 10000.0;
    };
    const double before = shadowMean();
    ASSERT_EQ(KVDravik(KV_REAL_DRAVIK).ProcessImage(cache), 0);
    EXPECT_GT(shadowMean(), before + 2.0);
    EXPECT_EQ(cache->GetData(150)[0], 0);
    EXPECT_EQ(cache->GetData(150)[399 * 3], 255);
    ZarvelPSImageCache::Release(cache);
}

// A compression into a target of its own gives the pixels a compression in
// place gives, whatever the target held, and leaves the source as it was.
TEST(RealDravik, ATargetGetsWhatAnInPlaceRenderGivesAndTheSourceStays)
{
    ScopedTestHome home;
    for (const int planeBytes : {1, 2}) {
        const int white = planeBytes == 2 ? 32768 : 255;
        const auto source = EffectsImages::Make(300, 600, planeBytes, 3, [white](int x, int y, int c) {
            const int level = x < 150 ? 20 + (x + y + c) % 20 : 200 + (x * y + c) % 40;
            return level * white / 255;
        });
        const auto unchanged = EffectsImages::Copy(*source);
        const auto inPlace = EffectsImages::Copy(*source);
        ASSERT_EQ(KVDravik(KV_REAL_DRAVIK).ProcessImage(inPlace.get()), 0);
        ASSERT_NE(EffectsImages::FirstDifference(*inPlace, *source), "") << "the compression changes the picture";

        ZarvelImageTile target;
        ASSERT_EQ(target.clone(source.get(), 3), 0); // the layout only
        ASSERT_EQ(target.alloc(), 0);
        // The target is filled with a pattern first, so that a sample the render left unwritten
        // would show up as a difference from the in-place result.
        for (int y = 0; y < target.rows(); ++y)
            std::memset(target.bits(y), 0xA5, static_cast<size_t>(target.m_rowBytes));
        ASSERT_EQ(KVDravik(KV_REAL_DRAVIK).ProcessImage(source.get(), &target), 0);
        EXPECT_EQ(EffectsImages::FirstDifference(target, *inPlace), "") << planeBytes * 8 << " bits";
        EXPECT_EQ(EffectsImages::FirstDifference(*source, *unchanged), "") << planeBytes * 8 << " bits";
    }
}

// The strips handed to the library are copied and widened on the strip
// pool: in place and into a target, 8 and 16 bits, the compressed pixels
// are the same at every thread count.
TEST(RealDravik, SameBitsAtEveryThreadCount)
{
    ScopedTestHome home;
    for (const int planeBytes : {1, 2}) {
        const int white = planeBytes == 2 ? 32768 : 255;
        // Taller than a strip, so that several strips are analysed and rendered.
        const auto source = EffectsImages::Make(211, 1500, planeBytes, 3, [white](int x, int y, int c) {
            const int level = (x * 7 + y * 3 + c * 11) % 256;
            return level * white / 255;
        });
        std::unique_ptr<ZarvelImageTile> single;
        // One thread has to come first: its result becomes the reference that the other counts are
        // compared with, separately for each depth.
        for (const int threads : {1, 2, 3, 8, 0}) {
            ZarvelParallel::SetMaxThreads(threads);
            const auto where = ::testing::Message() << planeBytes * 8 << " bits, " << threads << " threads";
            auto inPlace = EffectsImages::Copy(*source);
            ASSERT_EQ(KVDravik(KV_REAL_DRAVIK).ProcessImage(inPlace.get()), 0) << where;
            ZarvelImageTile target;
            ASSERT_EQ(target.clone(source.get(), 3), 0); // the layout only
            ASSERT_EQ(target.alloc(), 0);
            ASSERT_EQ(KVDravik(KV_REAL_DRAVIK).ProcessImage(source.get(), &target), 0) << where;
            EXPECT_EQ(EffectsImages::FirstDifference(target, *inPlace), "") << where;
            if (threads == 1)
                single = std::move(inPlace);
            else
                EXPECT_EQ(EffectsImages::FirstDifference(*inPlace, *single), "") << where;
        }
        ZarvelParallel::SetMaxThreads(0);
    }
}

} // namespace
