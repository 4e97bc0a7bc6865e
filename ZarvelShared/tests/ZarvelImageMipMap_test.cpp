/*
 * Checks a chain of reduced images, each half the size of the one before, that are made when first
 * asked for. Init, ReplaceTopLevelImage or AdoptTopLevelImage supplies level 0, and
 * GetImageAtLevel then fills the other levels from it. New contents in level 0 make the existing
 * levels stale, but their tiles stay in place and are refilled, so pointers already handed out
 * remain usable. The tests compare pixels with a direct reduction, and also compare pointers,
 * in-use flags and reference counts, because sharing and ownership are part of what callers rely
 * on.
 */
#include "ZarvelImageMipMap.h"
#include "ZarvelBlitter.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ScopedTestHome.h"
#include "support/ImageFixtures.h"
#include "support/PixelReference.h"

namespace {

class MipMap : public ::testing::Test {
protected:
    ScopedTestHome home;
    void SetUp() override { ZarvelErrors::ClearErrorLog(); }
    std::string log() const { return ReadFileText(ZarvelErrors::LogPath()); }

    // An 8-bit RGB tile with its own rows. The seed fixes the noise, so tiles with different seeds
    // can be told apart and a failure can be repeated.
    static std::unique_ptr<ZarvelImageTile> randomTile(int rows, int columns, uint32_t seed)
    {
        return ImageFixtures::tileOf(rows, columns, 3,
                                     PixelReference::randomSamples<uint8_t>(static_cast<size_t>(rows) * columns * 3, seed, 255));
    }

    // Level 0 stretched straight to the level's size.
    static void expectDirectReduction(const ZarvelImageTile& level, ZarvelImageTile& top)
    {
        // The expected tile takes the level's scene and the top's sample format, then gets one
        // bilinear blit from the top. An exact match shows that the level was not built from the
        // level above it, which would round more than once.
        ZarvelImageTile expected;
        expected.m_rScene = level.m_rScene;
        ASSERT_EQ(expected.alloc(top.m_planeBytes, top.m_planes), 0);
        ASSERT_EQ(ZarvelBlitter::blit(kBlitBilinear, &expected, &top, VRect{0, 0, level.rows(), level.columns()},
                                      VRect{0, 0, top.rows(), top.columns()}),
                  0);
        for (int y = 0; y < level.rows(); ++y)
            ASSERT_EQ(std::memcmp(level.bits(y), expected.bits(y), static_cast<size_t>(level.m_rowBytes)), 0) << y;
    }
};

TEST_F(MipMap, LevelSizesOfA1000x600Image)
{
    auto top = randomTile(600, 1000, 1);
    ZarvelImageMipMap mip;
    ASSERT_EQ(mip.Init(top.get()), 0);
    // A side is the full side / 2^level + 0.5, truncated: at level 4, 1000 / 16 = 62.5 gives 63
    // and 600 / 16 = 37.5 gives 38.
    const struct {
        int level, columns, rows;
    } cases[] = {{0, 1000, 600}, {1, 500, 300}, {2, 250, 150}, {3, 125, 75}, {4, 63, 38},
                 {5, 31, 19},    {6, 16, 9},    {8, 4, 2},     {9, 2, 1},    {10, 1, 1}};
    for (const auto& c : cases) {
        ZarvelImageTile* level = mip.GetImageAtLevel(c.level);
        ASSERT_NE(level, nullptr) << c.level;
        EXPECT_EQ(level->columns(), c.columns) << c.level;
        EXPECT_EQ(level->rows(), c.rows) << c.level;
        // A level is a smaller picture at magnification 1, not the full scene shown at a reduced
        // magnification.
        EXPECT_EQ(level->m_rScene.m_hMag, 1.f);
        EXPECT_EQ(level->m_planes, 3);
        expectDirectReduction(*level, *mip.m_mipMapList[0]);
    }
    // Nothing may be logged up to here, so the entries found below come from the request for level
    // 11.
    EXPECT_EQ(log().find("Event"), std::string::npos);
    // 600 / 2048 + 0.5 truncates to 0 rows.
    EXPECT_EQ(mip.GetImageAtLevel(11), nullptr);
    EXPECT_NE(log().find("ZarvelImageMipMap::GetImageAtLevel> Requesting a level (11) beyond max image level\n"),
              std::string::npos);
    EXPECT_NE(log().find("1003"), std::string::npos);
    // The failed request leaves no half-made tile in the list.
    EXPECT_EQ(mip.m_mipMapList[11], nullptr);
}

TEST_F(MipMap, LevelsOutsideTheRange)
{
    auto top = randomTile(8, 8, 2);
    ZarvelImageMipMap mip;
    EXPECT_EQ(mip.GetImageAtLevel(1), nullptr); // no level 0
    EXPECT_NE(log().find("1016"), std::string::npos);
    ASSERT_EQ(mip.Init(top.get()), 0);
    ASSERT_NE(mip.GetImageAtLevel(1), nullptr);
    EXPECT_EQ(mip.GetImageAtLevel(20), nullptr);
    EXPECT_EQ(mip.GetImageAtLevel(-1), nullptr);
    EXPECT_EQ(mip.ReleaseImageAtLevel(20), kZarvelBadArgument);
    // The refused release of level 20 has not touched the flag of a level that exists.
    EXPECT_TRUE(mip.m_mipInUse[1]);
    EXPECT_NE(log().find("1005"), std::string::npos);
    // A magnification of 0.25 is 1 / 2^2, hence level 2. One of 1e-7 lies near level 23, while 8
    // pixels last round to 1 at level 4 (8 / 16 + 0.5 = 1).
    EXPECT_EQ(mip.GetBestImageForMag(0.25f), mip.GetImageAtLevel(2));
    EXPECT_EQ(mip.GetBestImageForMag(1e-7f), nullptr);
    EXPECT_EQ(mip.Init(nullptr), kZarvelBadArgument);
    // A refused Init keeps the level 0 that was there.
    EXPECT_NE(mip.m_mipMapList[0], nullptr);
}

TEST_F(MipMap, ReplacedLevelZeroRefillsRequestedLevelsInPlace)
{
    auto first = randomTile(64, 48, 3);
    auto second = randomTile(64, 48, 4);
    ZarvelImageMipMap mip;
    ASSERT_EQ(mip.Init(first.get()), 0);
    ZarvelImageTile* level2 = mip.GetImageAtLevel(2);
    ZarvelImageTile* level0 = mip.GetImageAtLevel(0);
    ASSERT_NE(level2, nullptr);
    ASSERT_EQ(mip.ReplaceTopLevelImage(second.get()), 0);
    EXPECT_EQ(mip.GetImageAtLevel(0), level0);
    // Replacing level 0 marks level 2 as stale but keeps its tile, and level 3, never asked for,
    // is not created. The next request refills the same tile.
    EXPECT_FALSE(mip.m_mipInUse[2]);
    EXPECT_EQ(mip.m_mipMapList[3], nullptr);
    EXPECT_EQ(mip.GetImageAtLevel(2), level2);
    expectDirectReduction(*level2, *second);
    EXPECT_EQ(mip.ReleaseImageAtLevel(2), 0);
    EXPECT_EQ(mip.Refresh(), 0);
    // Level 2 was released just before, so it is Refresh, not a request, that puts it back in use.
    EXPECT_TRUE(mip.m_mipInUse[2]);
    EXPECT_EQ(mip.ReplaceTopLevelImage(nullptr), kZarvelBadArgument);
}

TEST_F(MipMap, ReplacedLevelZeroOfAnotherSizeRemakesTheLevels)
{
    auto small = randomTile(40, 30, 5);
    auto large = randomTile(300, 260, 6);
    ZarvelImageMipMap mip;
    ASSERT_EQ(mip.Init(small.get()), 0);
    ZarvelImageTile* before = mip.GetImageAtLevel(1);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(mip.GetImageAtLevel(3), nullptr);
    ASSERT_EQ(mip.ReplaceTopLevelImage(large.get()), 0);
    ZarvelImageTile* level1 = mip.GetImageAtLevel(1);
    ASSERT_EQ(level1, before); // remade in the same tile
    EXPECT_EQ(level1->rows(), 150);
    // 300 x 260 halves to 150 x 130, while the old level 1 was 20 x 15, so the tile needs new
    // storage though its address stays. At level 3, 260 / 8 = 32.5 gives 33 columns.
    EXPECT_EQ(level1->columns(), 130);
    expectDirectReduction(*level1, *large);
    EXPECT_EQ(mip.GetImageAtLevel(3)->columns(), 33);
}

TEST_F(MipMap, InitSharesBorrowedStorageAndCopiesOwnBands)
{
    // The count starts at 1 for the test itself, showCache adds one for the tile and Init a third
    // for level 0. The inner block destroys the mip map before the final counts are checked.
    ZarvelPSImageCache* cache = ImageFixtures::cacheOf(3, 16, 16, 3, 0, std::vector<uint8_t>(16 * 48, 9));
    ZarvelImageTile cached;
    ImageFixtures::showCache(cached, cache);
    {
        ZarvelImageMipMap mip;
        ASSERT_EQ(mip.Init(&cached), 0);
        EXPECT_EQ(mip.m_mipMapList[0]->m_externalCache, cache);
        EXPECT_EQ(cache->m_refCount, 3);
        // A stale level 0 is refilled from itself and keeps sharing.
        EXPECT_EQ(mip.ReleaseImageAtLevel(0), 0);
        ASSERT_NE(mip.GetImageAtLevel(0), nullptr);
        EXPECT_EQ(mip.m_mipMapList[0]->m_externalCache, cache);

        auto owned = randomTile(16, 16, 7);
        // A second Init replaces level 0 without leaking the first.
        ZarvelImageTile* top = mip.GetImageAtLevel(0);
        ASSERT_EQ(mip.Init(owned.get()), 0);
        EXPECT_EQ(mip.GetImageAtLevel(0), top);
        // Level 0 gave its cache reference back when it changed to the copied rows, which leaves
        // the test and the cached tile.
        EXPECT_EQ(cache->m_refCount, 2);
        EXPECT_EQ(mip.m_mipMapList[0]->m_internalBufPtr.size(), 1u);
        EXPECT_NE(mip.m_mipMapList[0]->bits(0), owned->bits(0));
        EXPECT_EQ(std::memcmp(mip.m_mipMapList[0]->bits(15), owned->bits(15), 48), 0);
    }
    cached.dealloc();
    EXPECT_EQ(cache->m_refCount, 1);
    ZarvelPSImageCache::Release(cache);
}

// Level 0 takes a tile's own bands over: the same rows, no copy, and the
// tile left empty; rows the tile only borrows are refused and nothing moves.
TEST_F(MipMap, AdoptedLevelZeroTakesTheOwnBandsWithoutCopying)
{
    auto first = randomTile(300, 40, 8);
    auto second = randomTile(300, 40, 9);
    // The addresses are noted now because the tile gives its rows away below. With 300 rows, the
    // first and last lie in different bands of 256.
    const unsigned char* secondRows[] = {second->bits(0), second->bits(299)};
    // A copy of the contents as well, since an equal address alone would not show that the row
    // still holds its data.
    std::vector<uint8_t> lastRow(second->bits(299), second->bits(299) + second->m_rowBytes);
    ZarvelImageMipMap mip;
    ASSERT_EQ(mip.Init(first.get()), 0);
    ZarvelImageTile* top = mip.GetImageAtLevel(0);
    ASSERT_NE(mip.GetImageAtLevel(1), nullptr);
    ASSERT_EQ(mip.AdoptTopLevelImage(*second), 0);
    EXPECT_EQ(mip.GetImageAtLevel(0), top);  // pointers handed out stay valid
    EXPECT_EQ(top->bits(0), secondRows[0]);
    EXPECT_EQ(top->bits(299), secondRows[1]);
    EXPECT_EQ(std::memcmp(top->bits(299), lastRow.data(), lastRow.size()), 0);
    EXPECT_FALSE(second->hasStorage());
    expectDirectReduction(*mip.GetImageAtLevel(1), *top);

    ZarvelImageTile borrowing;
    // Mode 2 borrows the rows of first, so they are not this tile's to give away.
    ASSERT_EQ(borrowing.clone(first.get(), 2), 0);
    EXPECT_EQ(mip.AdoptTopLevelImage(borrowing), kZarvelBadArgument);
    EXPECT_EQ(top->bits(0), secondRows[0]);
    EXPECT_EQ(borrowing.bits(0), first->bits(0));
    ZarvelImageMipMap empty;
    // The second tile was emptied by the earlier adoption and has nothing to offer. The first
    // still owns its rows, because Init only copied them, and can be adopted without any Init
    // before.
    EXPECT_EQ(empty.AdoptTopLevelImage(*second), kZarvelBadArgument);
    EXPECT_EQ(empty.AdoptTopLevelImage(*first), 0);
    EXPECT_EQ(empty.GetImageAtLevel(0)->rows(), 300);
}

} // namespace
