// A tile's own copy is made in row strips: the same bits as the source at
// every thread count, whatever storage the source reads from.
#include "ZarvelImageTile.h"
#include "ZarvelEventCodes.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "ScopedTestHome.h"
#include "support/ImageFixtures.h"

namespace {

// Covers one thread, counts that do not divide the rows evenly, more threads than rows in the
// one-row case, and 0, the setting that TearDown restores.
constexpr int kTileCopyThreadCounts[] = {1, 2, 3, 8, 0};
constexpr int kTileCopyColumns = 29;

// The thread limit is process-wide, so it is put back even when a test stops early on a failed
// assertion.
class TileCopyThreads : public ::testing::Test {
protected:
    ScopedTestHome home;
    void TearDown() override { ZarvelParallel::SetMaxThreads(0); }
};

// Joins the rows into one run of bytes so that tiles with different storage can be compared. Rows
// are fetched one at a time because separate bands are not contiguous. Each row must exist, since
// a null from bits is not checked.
std::vector<unsigned char> TileRows(const ZarvelImageTile& tile)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < tile.rows(); ++y)
        bytes.insert(bytes.end(), tile.bits(y), tile.bits(y) + tile.m_rowBytes);
    return bytes;
}

// A cache of noise, 8 or 16 bits, RGB.
ZarvelPSImageCache* NoiseCacheOfRows(int rows, int planeBytes)
{
    // The seed depends only on the arguments, so the same call gives the same noise in each run.
    std::mt19937 random(static_cast<unsigned>(rows * 3 + planeBytes));
    const size_t samples = static_cast<size_t>(rows) * kTileCopyColumns * 3;
    if (planeBytes == 2) {
        std::vector<uint16_t> values(samples);
        // Keeps 16-bit samples in 0 to 32768, both ends included.
        for (uint16_t& v : values)
            v = static_cast<uint16_t>(random() % 32769);
        return ImageFixtures::cacheOf(11, rows, kTileCopyColumns, 3, 0, values);
    }
    std::vector<uint8_t> values(samples);
    for (uint8_t& v : values)
        v = static_cast<uint8_t>(random());
    return ImageFixtures::cacheOf(3, rows, kTileCopyColumns, 3, 0, values);
}

TEST_F(TileCopyThreads, OwnCopiesEqualTheSourceAtEveryThreadCount)
{
    for (const int planeBytes : {1, 2})
        for (const int rows : {1, 63, 65, 700}) {
            // The test holds one reference and showCache adds the tile's. Both are given back at
            // the end of the round, the tile's first.
            ZarvelPSImageCache* cache = NoiseCacheOfRows(rows, planeBytes);
            ZarvelImageTile fromCache;
            ImageFixtures::showCache(fromCache, cache);
            // The same rows in the tile's own bands of 256 rows.
            ZarvelImageTile fromBands;
            ASSERT_EQ(fromBands.clone(&fromCache, 1), 0);
            // Read from the cache itself, so a mistake in making fromBands would show up as well.
            // At 700 rows the bands hold 256, 256 and 188 rows.
            const std::vector<unsigned char> expected = TileRows(fromCache);
            for (const int threads : kTileCopyThreadCounts) {
                ZarvelParallel::SetMaxThreads(threads);
                for (const ZarvelImageTile* source : {&fromCache, &fromBands}) {
                    const auto where = ::testing::Message() << planeBytes * 8 << " bits, " << rows << " rows, "
                                                            << threads << " threads, from "
                                                            << (source == &fromCache ? "a cache" : "bands");
                    ZarvelImageTile own;
                    ASSERT_EQ(own.clone(source, 1), 0) << where;
                    EXPECT_EQ(TileRows(own), expected) << where;
                    // Mode 0 copies into the storage the tile has.
                    ZarvelImageTile into;
                    ASSERT_EQ(into.clone(source, 1), 0);
                    // Clears the first copy, so the comparison can pass only if mode 0 really
                    // writes each row.
                    into.fill(0);
                    ASSERT_EQ(into.clone(source, 0), 0) << where;
                    EXPECT_EQ(TileRows(into), expected) << where;
                }
            }
            fromCache.dealloc();
            ZarvelPSImageCache::Release(cache);
        }
}

TEST_F(TileCopyThreads, AMissingSourceRowFailsAtEveryThreadCount)
{
    ZarvelPSImageCache* cache = NoiseCacheOfRows(300, 1);
    for (const int threads : kTileCopyThreadCounts) {
        ZarvelParallel::SetMaxThreads(threads);
        // The source says 600 rows; its cache holds 300.
        ZarvelImageTile source;
        ImageFixtures::showCache(source, cache);
        // Set after showCache, so the scene claims rows that the cache cannot supply. Row 300 is
        // the first one missing, well into the copy, so a failure in a later strip has to reach
        // the caller.
        source.m_rScene = ZarvelScene(1, 1, 0, 0, kTileCopyColumns, 600);
        ZarvelImageTile own;
        EXPECT_EQ(own.clone(&source, 1), kZarvelMissingObject) << threads << " threads";
        EXPECT_EQ(own.bits(0), nullptr) << "a failed copy leaves the tile as it was";
        source.dealloc();
    }
    ZarvelPSImageCache::Release(cache);
}

} // namespace
