// The full-control model reads the photo from the host beside the thread
// that makes the window: the first use of the unedited image takes the
// read, or its failure.
#include "KVProDialogModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ScopedTestHome.h"
#include "ZarvelPSImageCache.h"

namespace {

class ProModelRead : public ::testing::Test {
protected:
    void TearDown() override { ZarvelModel::SetImageReader(nullptr); }
    ScopedTestHome home;
};

TEST_F(ProModelRead, ThePhotoIsReadBesideAndTheFirstUseTakesIt)
{
    int reads = 0;
    std::thread::id readOn;
    ZarvelModel::SetImageReader([&](ZarvelPSImageCache& cache, FilterRecord*) {
        ++reads;
        readOn = std::this_thread::get_id();
        return cache.Create(ZarvelPSImageCache::kModeRGB, 8, 2, 1, 3, 0, 0, 0);
    });
    KVProDialogModel model;
    model.ReadOriginalImageBeside();
    ZarvelPSImageCache* image = nullptr;
    ASSERT_EQ(model.GetOriginalImage(image), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_width, 8);
    EXPECT_NE(readOn, std::this_thread::get_id()) << "read on a thread of its own";
    ZarvelPSImageCache* again = nullptr;
    ASSERT_EQ(model.GetOriginalImage(again), 0);
    EXPECT_EQ(again, image);
    EXPECT_EQ(reads, 1);
}

TEST_F(ProModelRead, AFailedReadIsAnsweredByTheFirstUse)
{
    std::atomic<int> reads{0};
    ZarvelModel::SetImageReader([&](ZarvelPSImageCache&, FilterRecord*) {
        ++reads;
        return -30900;
    });
    KVProDialogModel model;
    model.ReadOriginalImageBeside();
    ZarvelPSImageCache* image = nullptr;
    EXPECT_EQ(model.GetOriginalImage(image), -30900);
    EXPECT_EQ(image, nullptr);
    // The answer is the background read's own, not a second read's.
    EXPECT_EQ(reads, 1);
}

} // namespace
