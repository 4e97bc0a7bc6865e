/*
 * Checks what the model holds and for how long: its default settings, the composites around the
 * target, the original image and the selection mask derived from that image. Images either are
 * handed in by a setter or come from a reader installed for the whole class, and later calls
 * return the same cache. Setters add a reference and getters do not, so a test that creates a
 * cache still releases its own reference. Reference counts and the number of live caches show
 * whether replacing, clearing or destroying lets go of what was held.
 */
#include "ZarvelModel.h"

#include <gtest/gtest.h>

#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"
#include "ZarvelPSImageCache.h"

namespace {

// Stands in for the host's record. The tests compare its address and do not read it through the
// cast pointer.
struct FakeRecord {
    int marker;
};

// Returns a 4 x 3 RGB cache without masks, whose single reference belongs to the caller. EXPECT is
// used because ASSERT cannot return from a function that has a result.
ZarvelPSImageCache* MakeCache()
{
    auto* cache = new ZarvelPSImageCache(0, false);
    EXPECT_EQ(cache->Create(ZarvelPSImageCache::kModeRGB, 4, 3, 1, 3, 0, 0, 0), 0);
    return cache;
}

class Model : public ::testing::Test {
protected:
    // The reader is static, so one left installed would carry over into the next test.
    void TearDown() override { ZarvelModel::SetImageReader(nullptr); }
    ScopedTestHome home;
};

// The three settings are moved off their defaults before FactoryDefaults, so the final checks can
// tell a reset from no change.
TEST_F(Model, DefaultsAndInitSizeTheScene)
{
    ZarvelModel model;
    EXPECT_EQ(model.m_tool, ZarvelModel::kToolPan);
    EXPECT_EQ(model.m_zoomStop, 0);
    EXPECT_EQ(model.m_viewMode, 1);
    EXPECT_FALSE(model.m_surroundingKnown);
    model.Init(640, 480, 1 << 3);
    EXPECT_EQ(model.m_imageScene.columns(), 640);
    EXPECT_EQ(model.m_imageScene.rows(), 480);
    EXPECT_EQ(model.m_imageModeMask, 8);
    model.m_tool = ZarvelModel::kToolZoom;
    model.m_zoomStop = 8;
    model.m_viewMode = 4;
    model.FactoryDefaults();
    EXPECT_EQ(model.m_tool, ZarvelModel::kToolPan);
    EXPECT_EQ(model.m_zoomStop, 0);
    EXPECT_EQ(model.m_viewMode, 1);
}

// The first model has no composites and this fixture installs no host actions, hence the missing
// object.
TEST_F(Model, SurroundingLayersAreCountedAndKnownOnceHandedIn)
{
    ZarvelModel model;
    ZarvelPSImageCache *above = nullptr, *below = nullptr;
    EXPECT_EQ(model.GetSurroundingLayers(above, below), kZarvelMissingObject);

    ZarvelPSImageCache* layer = MakeCache();
    {
        ZarvelModel holder;
        EXPECT_EQ(holder.SetSurroundingLayers(layer, nullptr), 0);
        // One reference for the test and one for the slot above. Handing in nulls brings the count
        // back to 1, and the same cache in both slots is counted twice, giving 3.
        EXPECT_EQ(layer->m_refCount.load(), 2);
        EXPECT_EQ(holder.GetSurroundingLayers(above, below), 0);
        EXPECT_EQ(above, layer);
        EXPECT_EQ(below, nullptr);
        EXPECT_EQ(holder.SetSurroundingLayers(nullptr, nullptr), 0);
        EXPECT_EQ(layer->m_refCount.load(), 1);
        EXPECT_EQ(holder.SetSurroundingLayers(layer, layer), 0);
        EXPECT_EQ(layer->m_refCount.load(), 3);
    }
    EXPECT_EQ(layer->m_refCount.load(), 1) << "the destructor releases its references";
    ZarvelPSImageCache::Release(layer);
}

// The copy's view mode stays at its default 1 although the source has 3. Copying from null changes
// nothing, so the flag taken earlier remains true.
TEST_F(Model, CopyTakesTheKnownFlagAndTheRecordOnly)
{
    FakeRecord record{7};
    ZarvelModel source(reinterpret_cast<FilterRecord*>(&record));
    source.m_surroundingKnown = true;
    source.m_viewMode = 3;
    ZarvelModel copy;
    copy.Copy(&source);
    EXPECT_TRUE(copy.m_surroundingKnown);
    EXPECT_EQ(copy.m_filterRecord, source.m_filterRecord);
    EXPECT_EQ(copy.m_viewMode, 1);
    copy.Copy(nullptr);
    EXPECT_TRUE(copy.m_surroundingKnown);
}

TEST_F(Model, TheOriginalImageIsReadOnceThroughTheReader)
{
    int reads = 0;
    FakeRecord record{1};
    // The lambda refers to locals of this test, so it must not run after the body ends; TearDown
    // uninstalls it.
    ZarvelModel::SetImageReader([&](ZarvelPSImageCache& cache, FilterRecord* passed) {
        ++reads;
        EXPECT_EQ(passed, reinterpret_cast<FilterRecord*>(&record));
        return cache.Create(ZarvelPSImageCache::kModeRGB, 8, 2, 1, 3, 0, 0, 0);
    });
    ZarvelModel model(reinterpret_cast<FilterRecord*>(&record));
    ZarvelPSImageCache* first = nullptr;
    ASSERT_EQ(model.GetOriginalImage(first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_width, 8);
    ZarvelPSImageCache* second = nullptr;
    ASSERT_EQ(model.GetOriginalImage(second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(reads, 1);
}

// A reader that returns 0 without creating pixels counts as out of memory, so success needs both a
// zero code and a complete cache. The live count is taken while the model exists, which shows that
// the cache allocated for the attempt was released.
TEST_F(Model, ReadFailuresAreReturnedAndNothingIsKept)
{
    struct Case {
        const char* name;
        ZarvelModel::ImageReader reader;
        int expected;
    };
    const Case cases[] = {
        {"no reader", nullptr, kZarvelMissingObject},
        {"host failure", [](ZarvelPSImageCache&, FilterRecord*) { return -30900; }, -30900},
        {"no pixels", [](ZarvelPSImageCache&, FilterRecord*) { return 0; }, kZarvelOutOfMemory},
    };
    const size_t live = ZarvelPSImageCache::LiveCacheCount();
    for (const Case& c : cases) {
        ZarvelModel::SetImageReader(c.reader);
        ZarvelModel model;
        ZarvelPSImageCache* cache = nullptr;
        EXPECT_EQ(model.GetOriginalImage(cache), c.expected) << c.name;
        EXPECT_EQ(cache, nullptr) << c.name;
        EXPECT_EQ(model.m_originalImage, nullptr) << c.name;
        EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live) << c.name;
    }
}

// No reader is installed here, so a model that tried to read instead of using the held image would
// return an error.
TEST_F(Model, AHandedInOriginalImageIsHeldAndReturned)
{
    ZarvelPSImageCache* image = MakeCache();
    {
        ZarvelModel model;
        model.SetOriginalImage(image);
        EXPECT_EQ(image->m_refCount.load(), 2);
        ZarvelPSImageCache* cache = nullptr;
        ASSERT_EQ(model.GetOriginalImage(cache), 0);
        EXPECT_EQ(cache, image);
    }
    EXPECT_EQ(image->m_refCount.load(), 1);
    ZarvelPSImageCache::Release(image);
}

TEST_F(Model, ClearAllDropsTheHeldCaches)
{
    auto* image = new ZarvelPSImageCache(0, false);
    ASSERT_EQ(image->Create(ZarvelPSImageCache::kModeRGB, 4, 3, 1, 3, 0, 1, 0), 0);
    // Taken after the image is created, so the image is already included and the mask copy
    // accounts for the one extra cache.
    const size_t live = ZarvelPSImageCache::LiveCacheCount();
    ZarvelModel model;
    model.SetOriginalImage(image);
    ASSERT_EQ(model.SetSurroundingLayers(image, image), 0);
    ZarvelPSImageCache* mask = nullptr;
    ASSERT_EQ(model.GetSelectionMask(mask), 0);
    ASSERT_NE(mask, nullptr);
    // One reference for the test, one for the original image and two for the surrounding slots
    // make 4. The mask is a cache of its own and adds none.
    EXPECT_EQ(image->m_refCount.load(), 4);
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live + 1);

    model.clearAll();
    EXPECT_EQ(image->m_refCount.load(), 1);
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), live) << "the mask copy is gone";
    EXPECT_EQ(model.m_originalImage, nullptr);
    EXPECT_FALSE(model.m_surroundingKnown);
    ZarvelPSImageCache::Release(image);
}

} // namespace

namespace {

// The mask is taken from the original image's mask rows and becomes the pixel data of a new
// one-channel cache.
TEST_F(Model, TheSelectionMaskIsCopiedOnceAsOneGreyChannel)
{
    ZarvelModel plain;
    ZarvelPSImageCache* image = MakeCache();
    plain.SetOriginalImage(image);
    // Starts non-null, so the null expected for an image without a mask has to be written by the
    // call. That case is a success, not an error.
    ZarvelPSImageCache* mask = image;
    EXPECT_EQ(plain.GetSelectionMask(mask), 0);
    EXPECT_EQ(mask, nullptr) << "no selection";
    ZarvelPSImageCache::Release(image);

    auto* selected = new ZarvelPSImageCache(0, false);
    ASSERT_EQ(selected->Create(ZarvelPSImageCache::kModeRGB, 5, 3, 1, 3, 0, 1, 0), 0);
    // Every position gets a different value: row 2, column 4 holds 2 * 10 + 4 = 24, which is
    // checked in the copy.
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x)
            selected->GetMask(row)[x] = static_cast<unsigned char>(row * 10 + x);
    ZarvelModel model;
    model.SetOriginalImage(selected);
    ASSERT_EQ(model.GetSelectionMask(mask), 0);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->m_channels, 1);
    EXPECT_EQ(mask->m_width, 5);
    EXPECT_EQ(mask->GetData(2)[4], 24);
    ZarvelPSImageCache* again = nullptr;
    ASSERT_EQ(model.GetSelectionMask(again), 0);
    EXPECT_EQ(again, mask);
    // Gives up the test's reference only; the model keeps its own until it is destroyed.
    ZarvelPSImageCache::Release(selected);
}

} // namespace
