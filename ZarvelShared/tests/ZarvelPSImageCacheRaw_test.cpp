/*
 * Exercises writing an image cache's rows to headerless raw files and reading them back. A dump
 * puts width, height, depth and channel layout in the file name, but LoadFromFile takes them as
 * arguments, so the caller must supply the same geometry. The tests share a fixture that clears
 * the error log before a test and releases its cache afterwards, and refused loads are judged by
 * both the returned code and the number of log events. One parameterised test feeds in files and
 * geometries that do not fit together.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "support/MemoryTestSupport.h"

namespace {

// The home folder is declared before the cache, so it is constructed first. The cache is reference
// counted and is given up through Release in TearDown, while the home folder still exists.
class CacheRawFiles : public ::testing::Test {
protected:
    void SetUp() override { ZarvelErrors::ClearErrorLog(); }
    void TearDown() override { ZarvelPSImageCache::Release(cache); }
    std::string Log() const { return ReadFileText(ZarvelErrors::LogPath()); }

    ScopedTestHome home;
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(-1, true);
};

TEST_F(CacheRawFiles, DumpPaths)
{
    // The arguments after the name are width, height, bytes per sample and channels, so 2 becomes
    // 16bit. A folder may end in a slash or not, and a null or empty name drops the dash as well.
    // A channel count with no known layout, such as 5, is written as ?5?.
    EXPECT_EQ(ZarvelPSImageCache::DumpPath("/tmp/x", "shot", 6, 4, 2, 3), "/tmp/x/shot-RGB6x4x16bit.raw");
    EXPECT_EQ(ZarvelPSImageCache::DumpPath("/tmp/x/", nullptr, 6, 4, 1, 4), "/tmp/x/CMYK6x4x8bit.raw");
    EXPECT_EQ(ZarvelPSImageCache::DumpPath("/tmp/x/", "", 1, 2, 4, 1), "/tmp/x/GRAY1x2x8bit.raw");
    EXPECT_EQ(ZarvelPSImageCache::DumpPath("/f", "n", 1, 2, 1, 5), "/f/n-?5?1x2x8bit.raw");
}

TEST_F(CacheRawFiles, DumpAndLoadRoundTrip)
{
    for (const int depth : {1, 2}) {
        // 300 rows cross the 256-row band boundary, so rows 256 to 299 come from a second band. A
        // row is 7 * 3 = 21 bytes at depth 1 and 42 at depth 2, and the size check below shows
        // that rows are written without padding.
        const int width = 7, height = 300;
        ASSERT_EQ(cache->Create(depth == 1 ? 3 : 11, width, height, depth, 3, 0, 0, 0), 0);
        for (int row = 0; row < height; ++row)
            for (int64_t i = 0; i < cache->m_rowBytes; ++i)
                cache->GetData(row)[i] = static_cast<uint8_t>(row * 31 + i);
        cache->DumpToDirectory(home.path().c_str(), "round");
        const std::string path = ZarvelPSImageCache::DumpPath(home.path().c_str(), "round", width, height, depth, 3);
        EXPECT_EQ(ReadFileText(path).size(), static_cast<size_t>(height * cache->m_rowBytes));

        ZarvelPSImageCache* loaded = new ZarvelPSImageCache(-1, true);
        ASSERT_EQ(loaded->LoadFromFile(path, width, height, 3, depth), 0);
        EXPECT_EQ(loaded->m_imageMode, depth == 1 ? 3 : 11);
        EXPECT_EQ(loaded->m_maskBands[0], nullptr);
        for (int row = 0; row < height; ++row)
            ASSERT_EQ(memcmp(loaded->GetData(row), cache->GetData(row), static_cast<size_t>(cache->m_rowBytes)), 0);
        ZarvelPSImageCache::Release(loaded);
    }
}

TEST_F(CacheRawFiles, DumpOfGivenRows)
{
    unsigned char data[12];
    for (int i = 0; i < 12; ++i)
        data[i] = static_cast<unsigned char>(i + 100);
    // The sizes are passed as rows, then columns, the reverse of DumpPath. Two rows of two RGB
    // pixels take exactly the 12 bytes of the buffer.
    cache->DumpToDirectory(data, 0, 0, 2, 2, 1, 3, home.path().c_str(), "given");
    EXPECT_EQ(ReadFileText(home.path() + "/given-RGB2x2x8bit.raw"), std::string(data, data + 12));
}

TEST_F(CacheRawFiles, DumpFromTheCacheStaysInsideItsRows)
{
    ASSERT_EQ(cache->Create(3, 2, 2, 1, 3, 0, 0, 0), 0);
    // The cache holds 2x2 pixels. Asking for three rows, or for five columns below, would read
    // past its rows, so no file may appear.
    cache->DumpToDirectory(ZarvelPSImageCache::kDumpFromCache, 0, 0, 3, 2, 1, 3, home.path().c_str(), "tall");
    cache->DumpToDirectory(ZarvelPSImageCache::kDumpFromCache, 0, 0, 2, 5, 1, 3, home.path().c_str(), "wide");
    struct stat info;
    EXPECT_NE(stat((home.path() + "/tall-RGB2x3x8bit.raw").c_str(), &info), 0);
    EXPECT_NE(stat((home.path() + "/wide-RGB5x2x8bit.raw").c_str(), &info), 0);
    // A folder that cannot be written is skipped without a report.
    cache->DumpToDirectory("/nonexistent-folder", "x");
    EXPECT_EQ(Log(), "");
}

TEST_F(CacheRawFiles, ModesFromChannels)
{
    const std::string path = home.path() + "/raw";
    WriteFileText(path, std::string(64, 'x'));
    // Each entry is depth, channels and expected mode. Two channels match no mode and give 0, yet
    // the load succeeds. The 64-byte file is longer than a single pixel needs, which is accepted.
    const int cases[][3] = {{1, 3, 3}, {1, 4, 4}, {1, 1, 1}, {1, 2, 0}, {2, 3, 11}, {2, 4, 13}, {2, 1, 10}, {2, 2, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(cache->LoadFromFile(path, 1, 1, c[1], c[0]), 0);
        EXPECT_EQ(cache->m_imageMode, c[2]) << c[0] << " " << c[1];
    }
}

// A file size and the geometry claimed for it, with the code the load must return. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct HostileCase {
    const char* name;
    size_t fileBytes;
    int width, height, channels, depth;
    int expected;
};

class CacheRawHostile : public CacheRawFiles, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(CacheRawHostile, IsRefusedWithoutCrashing)
{
    const HostileCase& c = GetParam();
    const std::string path = home.path() + "/hostile.raw";
    WriteFileText(path, std::string(c.fileBytes, '\x7f'));
    // No memory beyond what the file could fill is taken for a refused file.
    EXPECT_EQ(cache->LoadFromFile(path, c.width, c.height, c.channels, c.depth), c.expected);
    EXPECT_EQ(CountOccurrences(Log(), "Event (" + std::to_string(c.expected) + ")"), 1);
}

// 1003 stands for too few bytes: OneByteShort has 3599 of the 3600 it needs, and
// ShortAtSixteenBits has 48 of 96. HugeWidth claims rows of 16,000,000,000 bytes, beyond 32-bit
// arithmetic. The -108 cases fail on geometry even when the file is long enough: TooManyRows has
// its 40000 bytes but exceeds the 32768 rows a cache can hold.
INSTANTIATE_TEST_SUITE_P(
    Files, CacheRawHostile,
    ::testing::Values(HostileCase{"Empty", 0, 4, 4, 3, 1, 1003},
                      HostileCase{"OneByteShort", 4 * 300 * 3 - 1, 4, 300, 3, 1, 1003},
                      HostileCase{"ShortAtSixteenBits", 4 * 4 * 3, 4, 4, 3, 2, 1003},
                      HostileCase{"HugeWidth", 100, 2000000000, 30000, 4, 2, 1003},
                      HostileCase{"TooManyRows", 40000, 1, 40000, 1, 1, -108},
                      HostileCase{"NoRows", 16, 4, 0, 1, 1, -108},
                      HostileCase{"NegativeWidth", 16, -4, 1, 1, 1, -108},
                      HostileCase{"UnknownDepth", 64, 4, 1, 1, 3, -108}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(CacheRawFiles, MissingFileAndFolder)
{
    // A path that cannot be opened gives 1016, which callers can tell from the 1003 of a file that
    // opens but is too short.
    EXPECT_EQ(cache->LoadFromFile(home.path() + "/absent.raw", 1, 1, 3, 1), 1016);
    // A folder opens but yields no rows.
    EXPECT_EQ(cache->LoadFromFile(home.path(), 1, 1, 3, 1), 1003);
    EXPECT_EQ(CountOccurrences(Log(), "Event (1016)"), 1);
    EXPECT_EQ(CountOccurrences(Log(), "Event (1003)"), 1);
}

} // namespace
