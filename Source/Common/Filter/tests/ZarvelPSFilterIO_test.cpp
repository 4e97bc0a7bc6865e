/*
 * Reads a host's image into a cache and writes caches back to a host, checking the tiles asked
 * for, the depth conversions, the masks, the display table and the error codes. A FakeFilterHost
 * stands for the host: a test sets its record, fills its image with FillImage, and then passes the
 * record to GetImage, SetImage or HandOverImage. The fake stores a written tile when the next
 * request comes, so a test calls Flush before it looks at output. Caches are made with new and
 * given back with Release, and several tests use one cache against more than one host.
 */
#include "ZarvelPSFilterIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "support/FakeFilterHost.h"

namespace {

// Sample values that differ at every position and plane.
void FillImage(FakeFilterHost& host)
{
    // Layer mask planes count as further samples of each pixel, so a test has to set
    // layerMaskPlanes before it calls this; the buffer's size and SampleIndex both depend on it.
    const int32_t all = host.planes + host.layerMaskPlanes;
    const FilterRecord& r = host.Record();
    host.image.assign(static_cast<size_t>(r.wholeSize.h) * r.wholeSize.v * all * host.bytesPerSample, 0);
    for (int32_t y = 0; y < r.wholeSize.v; ++y)
        for (int32_t x = 0; x < r.wholeSize.h; ++x)
            for (int32_t p = 0; p < all; ++p) {
                const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + p * 101);
                const size_t i = static_cast<size_t>(host.SampleIndex(x, y, p));
                if (host.bytesPerSample == 2) {
                    // The remainder keeps 16-bit samples within 0 to 32768, the range in which the
                    // depth test below expects full white to be 32768.
                    const auto s = static_cast<uint16_t>(v % 32769);
                    std::memcpy(&host.image[i], &s, 2);
                } else {
                    // An 8-bit sample wraps at 256. For four-byte samples this sets the first byte
                    // and leaves the other three 0.
                    host.image[i] = static_cast<uint8_t>(v);
                }
            }
}

// Grid-identity monitor conversion: each monitor colour equals its input.
SPErr IdentityMonitor(int32_t, Color8* colours, Color8* monitor, int16_t count)
{
    for (int16_t i = 0; i < count; ++i)
        std::memcpy(monitor[i], colours[i], 4);
    return 0;
}

OSErr NoDisplay(const PSPixelMap*, const VRect*, int32_t, int32_t, void*) { return 0; }

class PSFilterIO : public ::testing::Test {
protected:
    ScopedTestHome home;
};

TEST_F(PSFilterIO, TilesOfAThousandBySevenHundredIn512Tiles)
{
    const std::vector<VRect> tiles = ZarvelPSFilterIO::Tiles(1000, 700, 512, 512);
    // Rectangles are top, left, bottom, right, with the last two exclusive. Tiles run left to
    // right and then down, and the right and bottom ones are cut to the image.
    const std::vector<VRect> expected = {
        {0, 0, 512, 512}, {0, 512, 512, 1000}, {512, 0, 700, 512}, {512, 512, 700, 1000}};
    EXPECT_EQ(tiles, expected);
    EXPECT_EQ(tiles[1].right - tiles[1].left, 488);
    EXPECT_EQ(tiles[2].bottom - tiles[2].top, 188);
    // A single zero replaces both sides: the 256 given beside it is dropped too, and the result is
    // the same four tiles.
    EXPECT_EQ(ZarvelPSFilterIO::Tiles(1000, 700, 0, 256), expected) << "a zero tile size means 512";
    EXPECT_EQ(ZarvelPSFilterIO::Tiles(1000, 700, 128, 0), expected);
}

TEST_F(PSFilterIO, BytesAndChannelsPerMode)
{
    struct Case {
        int32_t mode, bytes, channels;
        bool table;
    };
    // The table flag cannot be derived from the channel count: modes 9, 10, 12, 15 and 17 have
    // three channels as well, yet no display table.
    const Case cases[] = {{1, 1, 1, false},   {3, 1, 3, true},   {4, 1, 4, false},  {8, 1, 1, false},
                          {9, 1, 3, false},   {10, 2, 3, false}, {11, 2, 3, true},  {12, 2, 3, false},
                          {13, 2, 4, false},  {15, 2, 3, false}, {16, 4, 3, true},  {17, 4, 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZarvelPSFilterIO::BytesPerChannel(c.mode), c.bytes) << c.mode;
        EXPECT_EQ(ZarvelPSFilterIO::ColourChannels(c.mode), c.channels) << c.mode;
        EXPECT_EQ(ZarvelPSFilterIO::HasDisplayTable(c.mode), c.table) << c.mode;
    }
}

TEST_F(PSFilterIO, ReadsEveryTileOfA16BitImageBitForBit)
{
    FakeFilterHost host(kImageModeRGB48, 1000, 700);
    host.Record().inTileWidth = 512;
    host.Record().inTileHeight = 512;
    FillImage(host);
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
    ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0);
    // 1000 by 700 in tiles of 512 is two columns by two rows, so four requests show that no tile
    // was read twice.
    EXPECT_EQ(host.inRequests.size(), 4u);
    EXPECT_EQ(cache->m_bytesPerChannel, 2);
    EXPECT_EQ(cache->m_channels, 3);
    EXPECT_EQ(cache->GetMask(0), nullptr) << "filter case 1 has no selection";
    size_t wrong = 0;
    // Without layer mask planes the host's row is laid out like the cache's, so a row is compared
    // whole: 1000 pixels of 3 samples of 2 bytes, 6000 bytes. Bad rows are counted to give one
    // failure.
    for (int32_t y = 0; y < 700; ++y)
        wrong += std::memcmp(cache->GetData(y), &host.image[static_cast<size_t>(host.SampleIndex(0, y, 0))],
                             1000 * 3 * 2) != 0;
    EXPECT_EQ(wrong, 0u);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(PSFilterIO, SelectionMaskFollowsTheFilterCase)
{
    for (const int32_t filterCase : {1, 2, 3, 4, 5, 6, 7}) {
        FakeFilterHost host(kImageModeRGB, 300, 200);
        FillImage(host);
        host.Record().filterCase = filterCase;
        host.Record().filterRect = VRect{50, 60, 150, 160};
        // The selection is 200 over the whole image, even outside the filter rectangle, so the
        // zeros expected there must come from the read and not from the host's data.
        host.selection.assign(300 * 200, 200);
        ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
        ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0) << filterCase;
        // Just these three filter cases bring a mask; the other four must leave the mask plane out
        // although the host has a selection to offer.
        const bool wanted = filterCase == 2 || filterCase == 5 || filterCase == 7;
        ASSERT_EQ(cache->GetMask(0) != nullptr, wanted) << filterCase;
        if (wanted) {
            EXPECT_EQ(cache->GetMask(10)[10], 0) << "outside the filter rectangle";
            // The rectangle's bottom 150 and right 160 are exclusive: row 149 and column 159 still
            // carry the selection, row 150 and column 160 do not.
            EXPECT_EQ(cache->GetMask(149)[60], 200);
            EXPECT_EQ(cache->GetMask(150)[60], 0);
            EXPECT_EQ(cache->GetMask(60)[159], 200);
            EXPECT_EQ(cache->GetMask(60)[160], 0);
        } else {
            // Without a wanted mask the host is not even asked. The fake would have logged a
            // request, since it holds a selection.
            EXPECT_TRUE(host.maskRequests.empty()) << filterCase;
        }
        ZarvelPSImageCache::Release(cache);
    }
}

TEST_F(PSFilterIO, LayerMaskPlaneIsCopiedWithoutHalving)
{
    FakeFilterHost host(kImageModeRGB48, 40, 30);
    // Both settings come before FillImage, which sizes the image for four planes. The record's
    // field tells the reader about the plane, the host's field makes the fake store it.
    host.layerMaskPlanes = 1;
    host.Record().inLayerMasks = 1;
    FillImage(host);
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
    ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0);
    ASSERT_NE(cache->GetLayerMaskData(0), nullptr);
    uint16_t expected = 0;
    // Plane 3 follows the three colour planes. FillImage put 5 * 7 + 7 * 13 + 3 * 101 = 429 there,
    // and the cache must hold 429 too; halving would give 214.
    std::memcpy(&expected, &host.image[static_cast<size_t>(host.SampleIndex(5, 7, 3))], 2);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(cache->GetLayerMaskData(7))[5], expected);
    // One request is enough for the colours and the mask plane together.
    EXPECT_EQ(host.inRequests.size(), 1u);
    ZarvelPSImageCache::Release(cache);

    cache = new ZarvelPSImageCache(0, true);
    // Has to be set before GetImage, which decides by it whether the plane is read although the
    // host still offers one.
    cache->m_readLayerMask = false;
    ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0);
    EXPECT_EQ(cache->GetLayerMaskData(0), nullptr) << "the cache asked for no layer mask";
    ZarvelPSImageCache::Release(cache);
}

TEST_F(PSFilterIO, DisplayTableAtGridPoints)
{
    FakeFilterHost host(kImageModeRGB, 8, 8);
    FillImage(host);
    PSColorSpaceSuite1 colours{};
    colours.ConvertToMonitorRGB = &IdentityMonitor;
    host.Provide(kPSColorSpaceSuiteName, &colours);
    host.Record().displayPixels = &NoDisplay;
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
    ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0);
    int grid = 0;
    const unsigned char* table = cache->GetDisplayPixelsLUT(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(grid, 64);
    // A grid step is 255 / 63, rounded to the nearest level: step 11 is 44.52 and becomes 45, step
    // 62 is 250.95 and becomes 251.
    const std::tuple<int, uint8_t> points[] = {{0, 0}, {1, 4}, {11, 45}, {62, 251}, {63, 255}};
    for (const auto& [i, level] : points) {
        EXPECT_EQ(ZarvelPSFilterIO::DisplayGridLevel(i), level) << i;
        // Blue is the slowest index and red the fastest, with three bytes an entry. For i = 1 the
        // entry is (1 * 64 + 1) * 64 + 62 = 4222, at byte 12666. Different steps for red and green
        // show up any swapped axes.
        const unsigned char* entry = table + ((static_cast<size_t>(i) * 64 + 1) * 64 + 62) * 3;
        EXPECT_EQ(entry[0], ZarvelPSFilterIO::DisplayGridLevel(62)) << "red of b=" << i;
        EXPECT_EQ(entry[1], ZarvelPSFilterIO::DisplayGridLevel(1)) << "green of b=" << i;
        EXPECT_EQ(entry[2], level) << "blue of b=" << i;
    }
    ZarvelPSImageCache::Release(cache);

    // Without the colour-space suite the read still succeeds, without a table.
    host.Provide(kPSColorSpaceSuiteName, nullptr);
    // displayPixels is still set, so the missing suite is the one thing that changed; the fake's
    // Acquire answers a null suite as not found. A new cache is needed because the old one held a
    // table.
    cache = new ZarvelPSImageCache(0, true);
    ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0);
    EXPECT_EQ(cache->GetDisplayPixelsLUT(grid), nullptr);
    ZarvelPSImageCache::Release(cache);
}

// An 8-bit cache of one colour per sample value, 256 x 1 pixels.
ZarvelPSImageCache* Ramp8(int width)
{
    auto* cache = new ZarvelPSImageCache(0, false);
    // All three rows get the same ramp: byte x holds x / 3, so the three samples of pixel 200 are
    // all 200. A width over 256 would wrap. The caller releases the cache.
    EXPECT_EQ(cache->Create(kImageModeRGB, width, 3, 1, 3, 0, 0, 0), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width * 3; ++x)
            cache->GetData(y)[x] = static_cast<uint8_t>(x / 3);
    return cache;
}

TEST_F(PSFilterIO, WritesEightBitDataAtTheHostsDepth)
{
    ZarvelPSImageCache* cache = Ramp8(256);
    {
        FakeFilterHost host(kImageModeRGB48, 256, 3);
        FillImage(host);
        ASSERT_EQ(ZarvelPSFilterIO::SetImage(cache, &host.Record()), 0);
        // Without this the last tile would still sit in the fake's buffer, and output would miss
        // it.
        host.Flush();
        auto at = [&](int x) {
            uint16_t v = 0;
            std::memcpy(&v, &host.output[static_cast<size_t>(host.SampleIndex(x, 2, 1))], 2);
            return v;
        };
        EXPECT_EQ(at(0), 0);
        // 128 * 32768 / 255 is 16448.25, stored as 16448. Full white has to reach 32768 exactly,
        // not 32767 or 65535.
        EXPECT_EQ(at(128), 16448);
        EXPECT_EQ(at(255), 32768);
    }
    {
        FakeFilterHost host(kImageModeRGB96, 256, 3);
        FillImage(host);
        ASSERT_EQ(ZarvelPSFilterIO::SetImage(cache, &host.Record()), 0);
        host.Flush();
        auto at = [&](int x) {
            float v = 0;
            std::memcpy(&v, &host.output[static_cast<size_t>(host.SampleIndex(x, 1, 2))], 4);
            return v;
        };
        EXPECT_EQ(at(0), 0.0f);
        // The comparison is exact, so the conversion has to give the same float as this
        // single-precision division, about 0.2.
        EXPECT_EQ(at(51), 51.0f / 255.0f);
        EXPECT_EQ(at(255), 1.0f) << "a floating-point host gets 1.0, never all bits set";
    }
    ZarvelPSImageCache::Release(cache);
}

// Handing an image over frees each band of its rows once every tile over
// them is written: a band freed before its last tile would fail the write
// with a missing row. Two tiles a row, and a band across a row of tiles.
TEST_F(PSFilterIO, HandingOverWritesWhatSetImageWritesAndFreesEachBandOnceWritten)
{
    const struct {
        int32_t mode;
        int bytes;
    } depths[] = {{kImageModeRGB, 1}, {kImageModeRGB48, 2}};
    for (const auto& depth : depths) {
        // Larger than one 512 tile both ways, which gives four tiles: rows 0 to 511 need both
        // upper tiles, rows 512 to 599 both lower ones.
        constexpr int32_t kWidth = 700, kHeight = 600;
        auto* cache = new ZarvelPSImageCache(0, false);
        ASSERT_EQ(cache->Create(depth.mode, kWidth, kHeight, depth.bytes, 3, 0, 0, 0), 0);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int64_t i = 0; i < cache->m_rowBytes; ++i)
                cache->GetData(y)[i] = static_cast<uint8_t>(y * 5 + i * 3);

        FakeFilterHost kept(depth.mode, kWidth, kHeight);
        FillImage(kept);
        // SetImage has to run first, as handing over empties the cache. Its output is then the
        // reference for the second host, which starts with the same image.
        ASSERT_EQ(ZarvelPSFilterIO::SetImage(cache, &kept.Record()), 0) << depth.bytes;
        kept.Flush();
        std::vector<uint8_t> written = kept.output;
        EXPECT_NE(cache->GetData(kHeight - 1), nullptr) << "SetImage keeps the rows";

        FakeFilterHost handed(depth.mode, kWidth, kHeight);
        FillImage(handed);
        ASSERT_EQ(ZarvelPSFilterIO::HandOverImage(cache, &handed.Record()), 0) << depth.bytes;
        handed.Flush();
        EXPECT_EQ(handed.outRequests.size(), 4u) << depth.bytes;
        EXPECT_TRUE(handed.output == written) << depth.bytes;
        // Rows from the start, the middle and the end of the image, on both sides of the tile
        // border at 512, are all gone. The cache object itself remains and still has to be
        // released.
        for (const int32_t row : {0, 255, 256, 511, 512, kHeight - 1})
            EXPECT_EQ(cache->GetData(row), nullptr) << depth.bytes << " row " << row;
        EXPECT_FALSE(cache->IsComplete()) << depth.bytes;
        ZarvelPSImageCache::Release(cache);
    }
}

// Tiles are copied in strips of rows on the pool: the cache read and the
// host's output written are the same bits at every thread count.
TEST_F(PSFilterIO, TilesReadAndWrittenInStripsEqualOneThread)
{
    const struct {
        int32_t mode;
        int32_t layerMaskPlanes;
    } cases[] = {{kImageModeRGB, 0}, {kImageModeRGB48, 0}, {kImageModeRGB48, 1}};
    for (const auto& c : cases) {
        std::vector<std::vector<uint8_t>> single;
        std::vector<uint8_t> singleOutput;
        // One thread has to come first, because its rows and output are the reference for the
        // other counts.
        for (const int threads : {1, 2, 3, 8, 0}) {
            ZarvelParallel::SetMaxThreads(threads);
            const auto where = ::testing::Message() << "mode " << c.mode << ", layer mask " << c.layerMaskPlanes
                                                    << ", " << threads << " threads";
            // In tiles of 512 this leaves a right column of 89 and a bottom row of 18 lines, so
            // strips are also cut from small tiles.
            FakeFilterHost host(c.mode, 601, 530);
            host.layerMaskPlanes = c.layerMaskPlanes;
            host.Record().inLayerMasks = c.layerMaskPlanes;
            FillImage(host);
            ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
            ASSERT_EQ(ZarvelPSFilterIO::GetImage(cache, &host.Record()), 0) << where;
            // The rows are copied out because each round releases its cache, while the comparison
            // needs those of the first round.
            std::vector<std::vector<uint8_t>> rows;
            for (int32_t y = 0; y < 530; ++y) {
                rows.emplace_back(cache->GetData(y), cache->GetData(y) + cache->m_rowBytes);
                if (c.layerMaskPlanes)
                    rows.emplace_back(cache->GetLayerMaskData(y),
                                      cache->GetLayerMaskData(y) + 601 * cache->m_bytesPerChannel);
            }
            // The last row of the image came over as the host held it.
            EXPECT_EQ(std::memcmp(cache->GetData(529), &host.image[static_cast<size_t>(host.SampleIndex(0, 529, 0))],
                                  static_cast<size_t>(cache->m_bytesPerChannel) * 3),
                      0)
                << where;
            // This host has no layer mask plane, even in the third case, so its output holds the
            // colour planes alone.
            FakeFilterHost written(c.mode, 601, 530);
            FillImage(written);
            ASSERT_EQ(ZarvelPSFilterIO::SetImage(cache, &written.Record()), 0) << where;
            written.Flush();
            if (threads == 1) {
                single = rows;
                singleOutput = written.output;
            } else {
                EXPECT_TRUE(rows == single) << where;
                EXPECT_TRUE(written.output == singleOutput) << where;
            }
            ZarvelPSImageCache::Release(cache);
        }
    }
    // The limit set in the loop would otherwise stay in force after this test.
    ZarvelParallel::SetMaxThreads(0);
}

TEST_F(PSFilterIO, RefusesWhatTheHostCannotTake)
{
    auto* wide = new ZarvelPSImageCache(0, false);
    ASSERT_EQ(wide->Create(kImageModeRGB48, 16, 4, 2, 3, 0, 0, 0), 0);
    FakeFilterHost host(kImageModeRGB, 16, 4);
    FillImage(host);
    EXPECT_EQ(ZarvelPSFilterIO::SetImage(wide, &host.Record()), kZarvelBadArgument) << "16-bit data into 8 bits";
    // The refusal comes before the first tile is asked for, so the host's image is not partly
    // written.
    EXPECT_TRUE(host.outRequests.empty());
    ZarvelPSImageCache::Release(wide);

    ZarvelPSImageCache* cache = Ramp8(16);
    // Makes each request to the fake fail with this code. Writing and reading must both hand it on
    // unchanged.
    host.failAdvance = -30900;
    EXPECT_EQ(ZarvelPSFilterIO::SetImage(cache, &host.Record()), -30900);
    ZarvelPSImageCache* target = new ZarvelPSImageCache(0, true);
    EXPECT_EQ(ZarvelPSFilterIO::GetImage(target, &host.Record()), -30900);
    ZarvelPSImageCache::Release(target);

    // A cache whose rows are gone.
    host.failAdvance = 0;
    // Dealloc drops the rows but not the object. The size is then set by hand, so the cache claims
    // 16 by 4 pixels, like the host, and the missing rows decide the result.
    cache->Dealloc();
    cache->m_width = 16;
    cache->m_height = 4;
    EXPECT_EQ(ZarvelPSFilterIO::SetImage(cache, &host.Record()), kZarvelMissingObject);
    ZarvelPSImageCache::Release(cache);
}

TEST_F(PSFilterIO, HostVersionPacksMajorMinorFix)
{
    struct Property {
        static OSErr Get(OSType signature, OSType key, int32_t, intptr_t* simple, Handle*)
        {
            // Other properties get an error, so a wrong signature or key would make the version
            // read fail.
            if (signature != kPropertySignature || key != kPropertyVersion)
                return 1;
            *simple = static_cast<intptr_t>(ZarvelHostVersionProperty(12, 0, 1));
            return 0;
        }
    };
    PropertyProcs procs{1, 2, &Property::Get, nullptr};
    FilterRecord record{};
    // Starts at a value that is neither result: the failing call must itself set the version to 0.
    uint32_t version = 99;
    EXPECT_EQ(ZarvelFilterPluginUtilities::GetHostVersion(&record, version), -1);
    EXPECT_EQ(version, 0u);
    record.propertyProcs = &procs;
#ifndef KV_APERTURE_BUILD
    EXPECT_EQ(ZarvelFilterPluginUtilities::GetHostVersion(&record, version), 0);
    // 12 * 256 = 3072 for the major number, plus 1 for the last. The bundle form below is decimal
    // instead: 3 * 100 + 1 = 301.
    EXPECT_EQ(version, 3073u);
#endif
    uint32_t bundle = 0;
    EXPECT_TRUE(ZarvelFilterPluginUtilities::ParseBundleVersion("3.0.1", bundle));
    EXPECT_EQ(bundle, 301u);
    EXPECT_FALSE(ZarvelFilterPluginUtilities::ParseBundleVersion("beta", bundle));
}

} // namespace
