// The image analyses counted in row strips give the same counts and the
// same cast correction at every thread count and strip partition.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "KVCastRemoval.h"
#include "KVHistogramGen.h"
#include "ScopedTestHome.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "support/CacheBytes.h"

namespace {

// Thread counts to compare against one thread; 0 is every pool thread.
constexpr int kStripThreadCounts[] = {2, 3, 8, 0};
// Heights around the strip sizes: one strip, a partial last strip, many.
constexpr int kStripHeights[] = {1, 31, 33, 257, 1001};

// Restores every pool thread at the end of a test.
class HistogramThreads : public ::testing::Test {
protected:
    // The limit would otherwise carry over into the next test. TearDown also runs after a failed
    // ASSERT has left the test body early.
    void TearDown() override { ZarvelParallel::SetMaxThreads(0); }
};

// Near-grey noise with a warm cast, at 8 or 16 bits (host range).
void FillCastNoise(int rows, int columns, int planeBytes, int planes, int stride, uint8_t* (*rowOf)(void*, int),
                   void* image)
{
    // The seed depends on the height and sample size alone, so two images made with the same
    // arguments are identical; the cast removal test compares separate caches and relies on this.
    // Rows are reached through a callback, which lets tiles and caches share the filler.
    std::mt19937 random(static_cast<unsigned>(rows * 7 + planeBytes));
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = rowOf(image, y);
        for (int x = 0; x < columns; ++x) {
            const int level = static_cast<int>(random() % 200);
            const int spread = static_cast<int>(random() % 9);
            // Red lies 12 to 20 above blue and green 0 to 4 above it: level 100 with spread 8
            // gives 120, 104, 100. The offset of red is the cast that the analyses are meant to
            // find.
            const int rgb[4] = {std::min(level + 12 + spread, 255), level + spread / 2, level, 255};
            for (int c = 0; c < planes; ++c) {
                // About one pixel in five gets a fourth sample of 0, the others full. The extra
                // draw is made for the fourth plane only.
                const int v = c == 3 && random() % 5 == 0 ? 0 : rgb[c];
                // The low seven bits are noise, so the value stays within the 128 levels that
                // belong to v; the highest possible, 255 * 128 + 127 = 32767, stays below white.
                if (planeBytes == 2)
                    reinterpret_cast<uint16_t*>(row)[x * stride + c] =
                        static_cast<uint16_t>(v * 128 + static_cast<int>(random() % 128));
                else
                    row[x * stride + c] = static_cast<uint8_t>(v);
            }
        }
    }
}

// Fits the row callback of FillCastNoise; the pointer passed along with it must be a tile.
uint8_t* TileRow(void* tile, int y)
{
    return static_cast<ZarvelImageTile*>(tile)->bits(y);
}
// The same for a cache, which must be what the pointer refers to.
uint8_t* CacheRow(void* cache, int y)
{
    return static_cast<ZarvelPSImageCache*>(cache)->GetData(y);
}

// Returns nothing because ASSERT_EQ needs a void function. The width of 97 is repeated in the
// pixel count that the histogram test expects.
void MakeNoiseTile(ZarvelImageTile& tile, int rows, int planeBytes, int planes)
{
    constexpr int kColumns = 97;
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, kColumns, static_cast<float>(rows));
    ASSERT_EQ(tile.alloc(planeBytes, planes), 0);
    FillCastNoise(rows, kColumns, planeBytes, planes, planes, TileRow, &tile);
}

// Everything CalculateHistograms fills, as bytes; the extreme channels as
// which of the three they are.
std::vector<uint8_t> HistogramBytes(const tagHistogramData& d)
{
    // Four maps of 256 counts, 1024 bytes each, followed by the single values.
    std::vector<uint8_t> bytes(sizeof(uint32_t) * 256 * 4);
    std::memcpy(bytes.data(), d.combined, sizeof(d.combined));
    std::memcpy(bytes.data() + 1024, d.red, sizeof(d.red));
    std::memcpy(bytes.data() + 2048, d.green, sizeof(d.green));
    std::memcpy(bytes.data() + 3072, d.blue, sizeof(d.blue));
    // The extreme maps point into their own record, so the addresses differ between two equal
    // results; the channel's number can be compared instead.
    const auto channel = [&d](const uint32_t* map) {
        return static_cast<uint8_t>(map == d.red ? 0 : map == d.green ? 1 : 2);
    };
    for (const uint8_t v : {d.combinedMin, d.combinedMax, d.redMin, d.redMax, d.greenMin, d.greenMax, d.blueMin,
                            d.blueMax, d.min, d.max, channel(d.minMap), channel(d.maxMap)})
        bytes.push_back(v);
    // Wider than a byte, so it is stored as two, low byte first.
    bytes.push_back(static_cast<uint8_t>(d.minNonZero & 0xFF));
    bytes.push_back(static_cast<uint8_t>(d.minNonZero >> 8));
    return bytes;
}

TEST_F(HistogramThreads, HistogramsEqualOneThreadAtEveryThreadCount)
{
    for (const int planeBytes : {1, 2})
        for (const int planes : {3, 4})
            for (const int rows : kStripHeights) {
                ZarvelImageTile tile;
                MakeNoiseTile(tile, rows, planeBytes, planes);
                ZarvelParallel::SetMaxThreads(1);
                tagHistogramData single;
                ASSERT_EQ(KVHistogramGen::CalculateHistograms(&tile, single), 0);
                uint64_t counted = 0;
                // Checks the one-thread result by itself first, since the other counts are only
                // compared with it. For 33 rows the red bins must add up to 3201, with a fourth
                // plane as well as without.
                for (const uint32_t n : single.red)
                    counted += n;
                ASSERT_EQ(counted, static_cast<uint64_t>(rows) * 97u) << "every pixel counted once";
                for (const int threads : kStripThreadCounts) {
                    ZarvelParallel::SetMaxThreads(threads);
                    tagHistogramData threaded;
                    ASSERT_EQ(KVHistogramGen::CalculateHistograms(&tile, threaded), 0);
                    EXPECT_EQ(HistogramBytes(threaded), HistogramBytes(single))
                        << planeBytes * 8 << " bits, " << planes << " planes, " << rows << " rows, " << threads
                        << " threads";
                }
            }
}

TEST_F(HistogramThreads, CastValuesOfATileEqualOneThreadAtEveryThreadCount)
{
    ScopedTestHome home;
    for (const int planeBytes : {1, 2})
        for (const int rows : {33, 257, 1001}) {
            ZarvelImageTile tile;
            MakeNoiseTile(tile, rows, planeBytes, 3);
            ZarvelParallel::SetMaxThreads(1);
            // Starts from neutral on each run, so that no result is left over from an earlier
            // measurement.
            CastValues single = CastValues::Neutral();
            findCastValues(&tile, single);
            // If no cast were found, every run could return neutral values and the comparison
            // would prove nothing.
            ASSERT_FALSE(single.IsNeutral()) << "the warm cast is measured";
            for (const int threads : kStripThreadCounts) {
                ZarvelParallel::SetMaxThreads(threads);
                CastValues threaded = CastValues::Neutral();
                findCastValues(&tile, threaded);
                EXPECT_EQ(threaded, single) << planeBytes * 8 << " bits, " << rows << " rows, " << threads;
            }
        }
}

// The caller owns the cache and gives it back through Release.
ZarvelPSImageCache* NoiseCache(int rows, int planeBytes, bool alpha)
{
    constexpr int kColumns = 61;
    auto* cache = new ZarvelPSImageCache(-1, false);
    // EXPECT, not ASSERT, because a function that returns a value cannot use the fatal form.
    EXPECT_EQ(cache->Create(planeBytes == 2 ? 11 : 3, kColumns, rows, planeBytes, 3, alpha ? 1 : 0, 0, 0), 0);
    FillCastNoise(rows, kColumns, planeBytes, alpha ? 4 : 3, alpha ? 4 : 3, CacheRow, cache);
    return cache;
}

TEST_F(HistogramThreads, CastRemovalEqualsOneThreadAtEveryThreadCount)
{
    ScopedTestHome home;
    for (const int planeBytes : {1, 2})
        for (const bool alpha : {false, true})
            for (const int rows : {31, 257, 1001}) {
                ZarvelParallel::SetMaxThreads(1);
                ZarvelPSImageCache* single = NoiseCache(rows, planeBytes, alpha);
                // Taken before the correction, which changes the cache in place.
                const std::vector<uint8_t> before = CacheBytes(*single);
                doCastRemoval(single);
                // Guards against a pass in which no run changes the image at all.
                ASSERT_NE(CacheBytes(*single), before) << "the cast is corrected";
                for (const int threads : kStripThreadCounts) {
                    ZarvelParallel::SetMaxThreads(threads);
                    // A new cache for each thread count, as one already corrected would be a
                    // different input; the fixed seed makes it equal to the one the single thread
                    // started from.
                    ZarvelPSImageCache* threaded = NoiseCache(rows, planeBytes, alpha);
                    doCastRemoval(threaded);
                    EXPECT_EQ(CacheBytes(*threaded), CacheBytes(*single))
                        << planeBytes * 8 << " bits, alpha " << alpha << ", " << rows << " rows, " << threads;
                    ZarvelPSImageCache::Release(threaded);
                }
                ZarvelPSImageCache::Release(single);
            }
}

} // namespace
