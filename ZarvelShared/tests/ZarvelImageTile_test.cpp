/*
 * Checks an image tile that reads its rows from one of several places: its own bands of 256 rows,
 * another tile, borrowed bands, a shared cache or a memory object. The scene and the format fields
 * say how many rows there are and how long each is, and bits turns a row number into an address or
 * null. Most tests build a tile with a known byte pattern, run one operation and compare rows,
 * addresses, reference counts or logged events. The order of release matters throughout, since
 * borrowed rows live only as long as their owner.
 */
#include "ZarvelImageTile.h"
#include "ZarvelEventCodes.h"
#include "ZarvelErrors.h"
#include "ZarvelMemoryAllocator.h"
#include "ZarvelMemoryObject.h"
#include "ZarvelPSImageCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "ScopedTestHome.h"
#include "support/ImageFixtures.h"

namespace {

// Contiguous rows in a vector with guard bytes behind them.
class VectorMemory : public ZarvelMemoryObject {
public:
    static constexpr size_t kGuard = 64;
    // The whole buffer starts as 0x5A, guard included, so any write behind the first bytes can be
    // seen. The flag must outlive the object, because the destructor writes to it.
    VectorMemory(size_t bytes, bool* deleted) : m_bytes(bytes + kGuard, 0x5A), m_deleted(deleted) {}
    // Counts locks so that a test can check that each one was matched by an unlock.
    unsigned char* lockBase() override
    {
        ++m_locks;
        return m_bytes.data();
    }
    void unlockBase() override { --m_locks; }
    bool guardIntact(size_t bytes) const
    {
        for (size_t i = bytes; i < m_bytes.size(); ++i)
            if (m_bytes[i] != 0x5A)
                return false;
        return true;
    }
    std::vector<unsigned char> m_bytes;
    int m_locks = 0;

private:
    // Private, so the object cannot be placed on the stack or deleted directly and goes away
    // through release.
    ~VectorMemory() override { *m_deleted = true; }
    bool* m_deleted;
};

class ImageTile : public ::testing::Test {
protected:
    ScopedTestHome home;
    void SetUp() override { ZarvelErrors::ClearErrorLog(); }
    std::string log() const { return ReadFileText(ZarvelErrors::LogPath()); }

    // A tile of own bands whose sample (row, byte) holds row x 7 + byte.
    static std::unique_ptr<ZarvelImageTile> patterned(int rows, int columns, int planes, int planeBytes = 1)
    {
        auto tile = std::make_unique<ZarvelImageTile>();
        tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
        // An EXPECT, because the fatal ASSERT form can be used only in functions that return void.
        EXPECT_EQ(tile->alloc(planeBytes, planes), 0);
        for (int r = 0; r < rows; ++r)
            for (int b = 0; b < tile->m_rowBytes; ++b)
                tile->bits(r)[b] = static_cast<unsigned char>(r * 7 + b);
        return tile;
    }
    // Returns a cache with one reference, which the caller has to release. Samples wrap at 8 bits:
    // number 30 is 30 * 11 + 30 / 7 = 334, stored as 78.
    static ZarvelPSImageCache* patternedCache(int rows, int columns)
    {
        std::vector<uint8_t> samples(static_cast<size_t>(rows) * columns * 3);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint8_t>(i * 11 + i / 7);
        return ImageFixtures::cacheOf(3, rows, columns, 3, 0, samples);
    }
};

TEST_F(ImageTile, NewTileIsEmpty)
{
    ZarvelImageTile tile;
    EXPECT_EQ(tile.m_rScene, ZarvelScene());
    EXPECT_EQ(tile.m_planes + tile.m_rowBytes + tile.m_colBytes + tile.m_planeBytes, 0);
    EXPECT_FALSE(tile.hasStorage());
    EXPECT_FALSE(tile.m_bHasTransparency);
    EXPECT_EQ(tile.bits(0), nullptr);
}

TEST_F(ImageTile, BandsOf256Rows)
{
    ZarvelImageTile tile;
    // A row is 10 columns x 3 planes x 2 bytes = 60 bytes, and the fractional left edge adds no
    // column. The 300 rows make one band of 256 and one of 44, so row 299 is row 43 of the second
    // band.
    tile.m_rScene = ZarvelScene(1, 1, 0.25f, 0, 10, 300);
    ASSERT_EQ(tile.alloc(2, 3), 0);
    EXPECT_EQ(tile.m_colBytes, 6);
    EXPECT_EQ(tile.m_rowBytes, 60);
    ASSERT_EQ(tile.m_internalBufPtr.size(), 2u);
    EXPECT_EQ(tile.bits(0), tile.m_internalBufPtr[0]);
    EXPECT_EQ(tile.bits(255), tile.m_internalBufPtr[0] + 255 * 60);
    EXPECT_EQ(tile.bits(256), tile.m_internalBufPtr[1]);
    EXPECT_EQ(tile.bits(299), tile.m_internalBufPtr[1] + 43 * 60);
    // The last band is allocated only for the 44 rows it needs, 2640 bytes.
    EXPECT_EQ(ZarvelMemoryAllocator::GetBufSize(tile.m_internalBufPtr[1]), 44u * 60u);
    EXPECT_EQ(tile.bits(300), nullptr);
    EXPECT_EQ(tile.bits(-1), nullptr);
    EXPECT_EQ(tile.dealloc(), 0);
    EXPECT_FALSE(tile.hasStorage());
    // Freeing the rows keeps the format, so the tile can be allocated again without setting it
    // anew.
    EXPECT_EQ(tile.m_rowBytes, 60);
}

TEST_F(ImageTile, AllocFailureIsLogged)
{
    ZarvelImageTile tile;
    tile.m_rScene = ZarvelScene(1, 1, 0, 0, 1, 1);
    // With no arguments, alloc uses the fields as they stand: 2^20 rows of 2^30 bytes are 2^50
    // bytes in all, more than can be had.
    tile.m_rowBytes = 1 << 30;
    tile.m_rScene.m_height = 1 << 20;
    EXPECT_EQ(tile.alloc(), kZarvelOutOfMemory);
    EXPECT_NE(log().find("1002"), std::string::npos);
    // Freeing after a failed allocation has to work too.
    EXPECT_EQ(tile.dealloc(), 0);
}

TEST_F(ImageTile, CloneShareTakesTheParentOfTheSource)
{
    auto parent = patterned(4, 4, 1);
    ZarvelImageTile src;
    src.m_rScene = parent->m_rScene;
    src.m_planes = 1;
    src.m_rowBytes = parent->m_rowBytes;
    // The source owns nothing and only points to parent. The clone must point to parent as well
    // and not to the source, which then need not outlive it.
    src.m_externalTile = parent.get();
    ZarvelImageTile tile;
    ASSERT_EQ(tile.clone(&src, 2), 0);
    EXPECT_EQ(tile.m_externalTile, parent.get());
    EXPECT_EQ(tile.bits(2), parent->bits(2));
    src.clear();
}

TEST_F(ImageTile, CloneShareBorrowsOwnBandsWithoutCopying)
{
    auto src = patterned(300, 5, 3);
    ZarvelImageTile tile;
    ASSERT_EQ(tile.clone(src.get(), 2), 0);
    // The clone points into the source's own band list, so the source must stay alive and keep its
    // bands while the clone is in use.
    EXPECT_EQ(tile.m_externalBufPtr, src->m_internalBufPtr.data());
    EXPECT_EQ(tile.m_externalBufPtrSize, 2);
    EXPECT_EQ(tile.bits(299), src->bits(299));
    EXPECT_TRUE(tile.borrowsStorage());
}

TEST_F(ImageTile, CloneOwnCopyOfACacheBackedTile)
{
    ZarvelPSImageCache* cache = patternedCache(300, 7);
    ZarvelImageTile src;
    ImageFixtures::showCache(src, cache);
    EXPECT_EQ(cache->m_refCount, 2);
    {
        ZarvelImageTile tile;
        ASSERT_EQ(tile.clone(&src, 1), 0);
        EXPECT_EQ(tile.m_externalCache, nullptr);
        EXPECT_EQ(tile.m_internalBufPtr.size(), 2u);
        // An own copy takes no reference: the two are still the test's and the source's.
        EXPECT_EQ(cache->m_refCount, 2);
        // First and last rows of both bands, so that a slip at the 256-row boundary shows. A row
        // is 7 columns x 3 = 21 bytes.
        for (int r : {0, 255, 256, 299})
            EXPECT_EQ(std::memcmp(tile.bits(r), cache->GetData(r), 21), 0) << r;
        EXPECT_NE(tile.bits(0), cache->GetData(0));
    }
    src.dealloc();
    EXPECT_EQ(cache->m_refCount, 1);
    ZarvelPSImageCache::Release(cache);
}

// A tile is the sole reader of a cache only when it reads every row of it
// there and no one else holds it: other storage first, a second holder, or
// rows of another length or count rule it out.
TEST_F(ImageTile, SoleImageCacheNeedsTheOnlyReferenceAndEveryRow)
{
    ZarvelPSImageCache* cache = patternedCache(300, 7);
    ZarvelImageTile tile;
    ImageFixtures::showCache(tile, cache);
    EXPECT_EQ(tile.soleImageCache(), nullptr) << "the test holds it too";
    // Keeps the address for comparison after the test has given up its reference and the tile is
    // the last holder.
    ZarvelPSImageCache* const held = cache;
    ZarvelPSImageCache::Release(cache);
    EXPECT_EQ(tile.soleImageCache(), held);

    ZarvelImageTile shorter;
    ImageFixtures::showCache(shorter, held);
    shorter.m_rScene = ZarvelScene(1, 1, 0, 0, 7, 299);
    EXPECT_EQ(shorter.soleImageCache(), nullptr) << "two holders, and a row short";
    // Leaves shorter as the single holder, so the refusals that follow come from its size and not
    // from the count.
    tile.dealloc();
    EXPECT_EQ(shorter.soleImageCache(), nullptr) << "a row short";
    shorter.m_rScene = ZarvelScene(1, 1, 0, 0, 6, 300);
    EXPECT_EQ(shorter.soleImageCache(), nullptr) << "a column short";
    shorter.m_rScene = ZarvelScene(1, 1, 0, 0, 7, 300);
    EXPECT_EQ(shorter.soleImageCache(), held);

    ASSERT_EQ(shorter.alloc(), 0);
    EXPECT_EQ(shorter.soleImageCache(), nullptr) << "own bands come first";
    EXPECT_EQ(patterned(3, 3, 3)->soleImageCache(), nullptr);
}

TEST_F(ImageTile, CloneShareOfACacheTakesAReference)
{
    ZarvelPSImageCache* cache = patternedCache(3, 3);
    ZarvelImageTile src;
    ImageFixtures::showCache(src, cache);
    auto tile = std::make_unique<ZarvelImageTile>();
    ASSERT_EQ(tile->clone(&src, 2), 0);
    EXPECT_EQ(tile->m_externalCache, cache);
    EXPECT_EQ(cache->m_refCount, 3);
    // Sharing again from the same cache keeps exactly one reference here.
    ASSERT_EQ(tile->clone(&src, 2), 0);
    EXPECT_EQ(cache->m_refCount, 3);
    // Destroying the tile gives its reference back, without a call to dealloc.
    tile.reset();
    EXPECT_EQ(cache->m_refCount, 2);
    src.dealloc();
    ZarvelPSImageCache::Release(cache);
}

TEST_F(ImageTile, CloneCopyIntoExistingStorageAndOtherModes)
{
    auto src = patterned(5, 4, 2);
    ZarvelImageTile tile;
    tile.m_rScene = src->m_rScene;
    ASSERT_EQ(tile.alloc(1, 2), 0);
    // Mode 0 has to write into the rows already there, so their address must not change.
    unsigned char* before = tile.bits(0);
    ASSERT_EQ(tile.clone(src.get(), 0), 0);
    EXPECT_EQ(tile.bits(0), before);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(std::memcmp(tile.bits(r), src->bits(r), 8), 0);

    // Storage smaller than the source is refused, not overrun.
    auto bigger = patterned(9, 4, 2);
    EXPECT_EQ(tile.clone(bigger.get(), 0), kZarvelBadArgument);

    ZarvelImageTile formatOnly;
    // A mode other than 0, 1 and 2 takes over the format without any rows. A row here is 4 columns
    // x 2 planes = 8 bytes.
    ASSERT_EQ(formatOnly.clone(src.get(), 7), 0);
    EXPECT_EQ(formatOnly.m_rowBytes, 8);
    EXPECT_FALSE(formatOnly.hasStorage());
    EXPECT_EQ(formatOnly.clone(nullptr, 1), kZarvelBadArgument);
}

TEST_F(ImageTile, CloneOwnCopyOfATileBorrowingFromIt)
{
    auto tile = patterned(3, 3, 1);
    ZarvelImageTile borrower;
    ASSERT_EQ(borrower.clone(tile.get(), 2), 0);
    ZarvelImageTile expected;
    // A reference copy made beforehand, because tile and borrower both depend on the bands that
    // the next call replaces. After that call borrower must not be read.
    ASSERT_EQ(expected.clone(tile.get(), 1), 0);
    // tile's own bands are freed only after the copy has been read.
    ASSERT_EQ(tile->clone(&borrower, 1), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(std::memcmp(tile->bits(r), expected.bits(r), 3), 0);
}

TEST_F(ImageTile, SubTileCopiesTheOverlap)
{
    auto tile = patterned(20, 10, 3);
    tile->m_rScene.m_left = 100;
    tile->m_rScene.m_top = 50;
    // The tile spans 100 to 110 across and 50 to 70 down. A request for 104 to 134 is cut at 110,
    // leaving 6 columns, while its 3 rows fit. The copy starts 10 rows down and (104 - 100) x 3 =
    // 12 bytes in. The caller owns the returned tile.
    std::unique_ptr<ZarvelImageTile> part(tile->subTile(ZarvelScene(1, 1, 104, 60, 30, 3)));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->m_rScene, ZarvelScene(1, 1, 104, 60, 6, 3));
    EXPECT_EQ(part->m_rowBytes, 18);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(std::memcmp(part->bits(r), tile->bits(10 + r) + 12, 18), 0) << r;
}

TEST_F(ImageTile, SubTileNeverWritesMoreRowsThanTheDestinationHolds)
{
    auto tile = patterned(10, 10, 1);
    // The overlap's edges give it 6 rows and columns; dest's own scene, no
    // higher, has 5.
    ZarvelImageTile dest;
    // A height of 5.2 gives 5 rows, but the same height from 0.4 ends at 5.6, whose edges go out
    // to 0 and 6. The copy must follow the smaller count.
    dest.m_rScene = ZarvelScene(1, 1, 0, 0, 5.2f, 5.2f);
    ASSERT_EQ(dest.alloc(1, 1), 0);
    ASSERT_EQ(dest.rows(), 5);
    ASSERT_EQ(tile->subTile(ZarvelScene(1, 1, 0.4f, 0.4f, 5.2f, 5.2f), &dest), 0);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(std::memcmp(dest.bits(r), tile->bits(r), 5), 0) << r;
}

TEST_F(ImageTile, SubTileFailures)
{
    auto tile = patterned(4, 4, 1);
    // The request begins at 4, just where the tile ends. Touching edges do not overlap, and that
    // gives null without a log entry.
    std::unique_ptr<ZarvelImageTile> none(tile->subTile(ZarvelScene(1, 1, 4, 0, 3, 3)));
    EXPECT_FALSE(none);
    EXPECT_EQ(log(), "");

    ZarvelImageTile small;
    small.m_rScene = ZarvelScene(1, 1, 0, 0, 2, 2);
    ASSERT_EQ(small.alloc(1, 1), 0);
    // With a destination passed in, the result is an error code: both too little room and no
    // overlap at all are bad arguments and logged.
    EXPECT_EQ(tile->subTile(ZarvelScene(1, 1, 0, 0, 3, 3), &small), kZarvelBadArgument);
    EXPECT_EQ(tile->subTile(ZarvelScene(1, 1, 9, 9, 3, 3), &small), kZarvelBadArgument);
    EXPECT_NE(log().find("1005"), std::string::npos);

    // A tile whose rows are missing fails the copy, logged, and gives null.
    ZarvelImageTile hollow;
    // Describes 4 x 4 pixels but has no storage, so bits gives null for each row.
    hollow.m_rScene = ZarvelScene(1, 1, 0, 0, 4, 4);
    hollow.m_planes = hollow.m_planeBytes = hollow.m_colBytes = 1;
    hollow.m_rowBytes = 4;
    EXPECT_EQ(hollow.subTile(ZarvelScene(1, 1, 0, 0, 2, 2)), nullptr);
    EXPECT_NE(log().find("1003"), std::string::npos);
}

TEST_F(ImageTile, FillWithAMemoryObjectCoversPixelRows)
{
    bool deleted = false;
    // Half magnification: 8 x 8 image units are 4 x 4 pixels.
    auto* memory = new VectorMemory(4 * 4, &deleted);
    {
        ZarvelImageTile tile;
        tile.m_rScene = ZarvelScene(0.5f, 0.5f, 0, 0, 8, 8);
        tile.m_planes = tile.m_planeBytes = tile.m_colBytes = 1;
        tile.m_rowBytes = 4;
        tile.attachMemoryObject(memory);
        // The tile took its own reference on attaching, so the test drops the first one here. The
        // object then lives until the tile is destroyed at the end of the block, and can still be
        // inspected until then.
        memory->release();
        tile.fill(3);
        EXPECT_TRUE(memory->guardIntact(16));
        EXPECT_EQ(memory->m_bytes[15], 3);
        // The fill has to unlock as often as it locks.
        EXPECT_EQ(memory->m_locks, 0);
        EXPECT_EQ(tile.bits(3), memory->m_bytes.data() + 12);
        EXPECT_EQ(tile.bits(4), nullptr);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

TEST_F(ImageTile, FillAndZeroOwnRows)
{
    auto tile = patterned(3, 5, 2);
    // The cast is needed because fill takes a char. The rows are read back as unsigned bytes, so
    // 0xAB compares equal.
    tile->fill(static_cast<char>(0xAB));
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 10; ++b)
            ASSERT_EQ(tile->bits(r)[b], 0xAB);
    tile->zero();
    EXPECT_EQ(tile->bits(2)[9], 0);
}

TEST_F(ImageTile, PixMaxVal)
{
    ZarvelImageTile tile;
    // Sample sizes of 1, 2 and 4 bytes give the largest unsigned value of that width, and other
    // sizes give 0.
    const std::pair<int, uint32_t> cases[] = {{1, 255u}, {2, 65535u}, {4, 4294967295u}, {3, 0u}, {0, 0u}};
    for (auto [bytes, largest] : cases) {
        tile.m_planeBytes = bytes;
        EXPECT_EQ(tile.getPixMaxVal(), largest) << bytes;
    }
}

// Makes a tile of one row, whose width is the sample count divided by the planes, so the count
// must be a multiple of planes.
std::unique_ptr<ZarvelImageTile> tileOf16(int planes, const std::vector<uint16_t>& samples)
{
    return ImageFixtures::tileOf(1, static_cast<int>(samples.size()) / planes, planes, samples);
}

using ImageFixtures::samplesOf;

TEST_F(ImageTile, DynamicRangeShiftsOf16BitTiles)
{
    auto tile = tileOf16(3, {65535, 2, 3, 0, 40000, 32768});
    EXPECT_EQ(tile->halfDynamicRange(), 0);
    // Each sample is shifted right by one, which drops the lowest bit: 65535 gives 32767, and both
    // 2 and 3 give 1.
    EXPECT_EQ(samplesOf<uint16_t>(*tile), (std::vector<uint16_t>{32767, 1, 1, 0, 20000, 16384}));
    // Doubling is refused for three planes and works for the single-plane tile below.
    EXPECT_EQ(tile->doubleDynamicRange(), kZarvelBadArgument);

    auto grey = tileOf16(1, {40000, 32768, 1, 0});
    EXPECT_EQ(grey->doubleDynamicRange(), 0);
    // Doubling stops at the top instead of wrapping: 40000 and 32768 would give 80000 and 65536,
    // and both become 65535.
    EXPECT_EQ(samplesOf<uint16_t>(*grey), (std::vector<uint16_t>{65535, 65535, 2, 0}));

    auto swapped = tileOf16(1, {0x1234, 0x00FF});
    EXPECT_EQ(swapped->endianSwap(0), 0);
    EXPECT_EQ(samplesOf<uint16_t>(*swapped), (std::vector<uint16_t>{0x3412, 0xFF00}));
    // The bytes are swapped first and the result is then shifted right: 0x3412 becomes 0x1234 and
    // then 0x0123.
    EXPECT_EQ(swapped->endianSwap(36), 0); // shift 36 mod 32 = 4
    EXPECT_EQ(samplesOf<uint16_t>(*swapped), (std::vector<uint16_t>{0x0123, 0x000F}));
}

TEST_F(ImageTile, ShiftsLeaveFloatAnd8BitTilesAlone)
{
    for (int planeBytes : {1, 4}) {
        auto tile = patterned(2, 3, 1, planeBytes);
        std::vector<unsigned char> before(tile->bits(1), tile->bits(1) + tile->m_rowBytes);
        // For these sample sizes the calls succeed and do nothing, so callers need not check the
        // format first.
        EXPECT_EQ(tile->halfDynamicRange(), 0);
        EXPECT_EQ(tile->doubleDynamicRange(), 0);
        EXPECT_EQ(tile->endianSwap(3), 0);
        EXPECT_EQ(std::vector<unsigned char>(tile->bits(1), tile->bits(1) + tile->m_rowBytes), before) << planeBytes;
    }
}

TEST_F(ImageTile, DumpAndLoadRawRows)
{
    auto tile = patterned(3, 4, 3);
    tile->dumpToDirectory(home.path().c_str(), "tile");
    // The name is built from the given prefix, the columns, the rows and the bits of a sample. The
    // file holds rows only, 3 x 12 = 36 bytes with no header.
    const std::string path = home.path() + "/tile-RGB4x3x8bit.raw";
    EXPECT_EQ(ReadFileText(path).size(), 36u);

    ZarvelImageTile loaded;
    // As the file does not describe itself, size and format have to be set before loading.
    loaded.m_rScene = tile->m_rScene;
    loaded.m_planes = 3;
    loaded.m_planeBytes = 1;
    loaded.m_colBytes = 3;
    loaded.m_rowBytes = 12;
    ASSERT_EQ(loaded.loadFromFile(path.c_str()), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(std::memcmp(loaded.bits(r), tile->bits(r), 12), 0);

    // One byte short of the 36 that the format calls for, so the last row cannot be filled and the
    // load fails.
    WriteFileText(path, std::string(35, 'x'));
    EXPECT_EQ(loaded.loadFromFile(path.c_str()), -1);
    EXPECT_EQ(loaded.loadFromFile((home.path() + "/missing.raw").c_str()), -1);
}

} // namespace
