/*
 * Pins down how an image cache stores pixels, masks and colour data, and how long each of them
 * lives. Create lays rows out in bands of 256, keeps everything when called again with the same
 * geometry, and starts afresh when something differs. IsComplete tells a usable cache from one
 * whose allocation failed halfway or whose bands were moved to another cache. Caches are reference
 * counted and listed while alive, which lets a numeric address be turned back into a pointer.
 * Later tests cover mode mapping, layer mask ranges and huge page placement.
 */
#include "ZarvelPSImageCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "support/MemoryTestSupport.h"

namespace {

// The fixture's cache is created with colour data enabled, so the profile and display table slots
// are usable. It counts as a live cache throughout a test, which is why the tests of the live list
// and total size compare against a starting value.
class ImageCache : public ::testing::Test {
protected:
    void SetUp() override { ZarvelErrors::ClearErrorLog(); }
    void TearDown() override { ZarvelPSImageCache::Release(cache); }

    ScopedTestHome home;
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, true);
};

TEST_F(ImageCache, ConstructionState)
{
    // A new cache already carries one reference, owned by whoever created it. A single Release
    // without a Retain therefore destroys it.
    EXPECT_EQ(cache->m_refCount.load(), 1);
    EXPECT_EQ(cache->m_readResult, 0);
    EXPECT_EQ(cache->m_id, 0);
    EXPECT_TRUE(cache->m_readLayerMask);
    EXPECT_EQ(cache->m_iccProfile, nullptr);
    EXPECT_EQ(cache->m_displayLUT, nullptr);
    for (int band = 0; band < ZarvelPSImageCache::kMaxBands; ++band)
        ASSERT_TRUE(!cache->m_imageBands[band] && !cache->m_maskBands[band] && !cache->m_layerMaskBands[band]);
    EXPECT_FALSE(cache->IsComplete());
}

// The band count is the height divided by 256, rounded up, and the last band holds what remains.
// For 300 rows that is 2 bands, the last with 300 - 256 = 44 rows.
struct BandCase {
    int height;
    int bands;
    int lastBandRows;
};

class ImageCacheBands : public ImageCache, public ::testing::WithParamInterface<BandCase> {};

TEST_P(ImageCacheBands, RowsLieInBandsOf256)
{
    const BandCase c = GetParam();
    const int width = 5;
    // Three colour channels and one extra at two bytes each make 8 bytes per pixel, so a row of 5
    // pixels takes 40 bytes.
    ASSERT_EQ(cache->Create(ZarvelPSImageCache::kModeRGB48, width, c.height, 2, 3, 1, 1, 1), 0);
    EXPECT_EQ(cache->m_pixelBytes, 8);
    EXPECT_EQ(cache->m_rowBytes, 40);
    for (int band = 0; band < ZarvelPSImageCache::kMaxBands; ++band) {
        const bool present = band < c.bands;
        EXPECT_EQ(cache->m_imageBands[band] != nullptr, present) << band;
        EXPECT_EQ(cache->m_maskBands[band] != nullptr, present) << band;
        EXPECT_EQ(cache->m_layerMaskBands[band] != nullptr, present) << band;
    }
    const int lastBand = c.bands - 1;
    const int lastRow = c.height - 1;
    EXPECT_EQ(cache->GetData(lastBand * 256), cache->m_imageBands[lastBand]);
    // Row addresses count from the start of their own band, not from the start of the image. With
    // 300 rows, row 299 is row 43 of band 1 and lies 43 * 40 = 1720 bytes into it.
    EXPECT_EQ(cache->GetData(lastRow), cache->m_imageBands[lastBand] + (c.lastBandRows - 1) * 40);
    // The mask has one byte per pixel even in a 16-bit image, while the layer mask follows the
    // image depth and takes two bytes per pixel here.
    EXPECT_EQ(cache->GetMask(lastRow), cache->m_maskBands[lastBand] + (c.lastBandRows - 1) * width);
    EXPECT_EQ(cache->GetLayerMaskData(lastRow), cache->m_layerMaskBands[lastBand] + (c.lastBandRows - 1) * 2 * width);
    // Every byte of every row is writable: the sanitizer run sees overruns.
    for (int row = 0; row < c.height; ++row) {
        memset(cache->GetData(row), row & 0xFF, 40);
        memset(cache->GetMask(row), 1, width);
        memset(cache->GetLayerMaskData(row), 2, 2 * width);
    }
    const size_t rows = static_cast<size_t>(c.height);
    // The size counts the rows in use, not whole bands: 300 rows give 300 * (40 + 5 + 10) = 16500
    // bytes. GetDataCount counts samples of the image plane instead, 5 pixels * 4 channels = 20
    // per row.
    EXPECT_EQ(cache->GetCacheSize(), rows * 40 + rows * width + rows * 2 * width);
    EXPECT_EQ(cache->GetDataCount(), static_cast<int64_t>(c.height) * 20);
}

INSTANTIATE_TEST_SUITE_P(Heights, ImageCacheBands,
                         ::testing::Values(BandCase{1, 1, 1}, BandCase{255, 1, 255}, BandCase{256, 1, 256},
                                           BandCase{257, 2, 1}, BandCase{300, 2, 44}, BandCase{512, 2, 256},
                                           BandCase{32768, 128, 256}));

TEST_F(ImageCache, GeometryTheBandsCannotHoldIsRefusedUntouched)
{
    ASSERT_EQ(cache->Create(3, 4, 4, 1, 3, 0, 0, 0), 0);
    unsigned char* band = cache->m_imageBands[0];
    struct Case {
        int width, height, depth, channels, extra;
    };
    // 32769 rows is one more than 128 bands of 256 can hold. The extra count of -2 is refused
    // although 3 - 2 would still leave one channel, so the counts are checked separately and not
    // just as a sum.
    const Case refused[] = {{4, 32769, 1, 3, 0}, {0, 4, 1, 3, 0},  {4, 0, 1, 3, 0},   {4, -1, 1, 3, 0},
                            {4, 4, 3, 3, 0},     {4, 4, 1, -1, 0}, {4, 4, 1, 3, -2}, {4, 4, 1, 60, 0}};
    for (const Case& c : refused) {
        EXPECT_EQ(cache->Create(3, c.width, c.height, c.depth, c.channels, c.extra, 0, 0), -108)
            << c.width << "x" << c.height;
        // The refusal has to come before the old bands are freed. Otherwise a caller that ignores
        // the failure would lose the image it already had.
        EXPECT_EQ(cache->m_imageBands[0], band);
        EXPECT_EQ(cache->m_height, 4);
    }
}

TEST_F(ImageCache, SameGeometryKeepsThePixels)
{
    ASSERT_EQ(cache->Create(3, 10, 300, 1, 3, 0, 1, 0), 0);
    // Row 299 lies in the second band, and byte 29 is the last of its 10 * 3 = 30 bytes, so the
    // marker sits at the very end of the pixel data.
    cache->GetData(299)[29] = 77;
    char profile[] = "profile";
    char* handle = profile;
    // The profile is passed as a pointer to a pointer to its bytes, with the size given
    // separately.
    cache->SetICCProfile(&handle, sizeof profile);
    int grid = 0;
    ASSERT_NE(cache->NewDisplayPixelsLUT(grid), nullptr);
    unsigned char* band = cache->m_imageBands[1];

    // With all arguments equal, Create leaves bands, pixels and profile in place. Callers may call
    // it again before using a cache without losing its contents, and must not expect cleared
    // pixels from it.
    ASSERT_EQ(cache->Create(3, 10, 300, 1, 3, 0, 1, 0), 0);
    EXPECT_EQ(cache->m_imageBands[1], band);
    EXPECT_EQ(cache->GetData(299)[29], 77);
    size_t size = 0;
    EXPECT_NE(cache->GetICCProfile(size), nullptr);

    // Only the mask choice changes: everything is made anew.
    ASSERT_EQ(cache->Create(3, 10, 300, 1, 3, 0, 0, 0), 0);
    EXPECT_EQ(cache->m_maskBands[0], nullptr);
    EXPECT_EQ(cache->GetICCProfile(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(cache->GetDisplayPixelsLUT(grid), nullptr);
}

// Taking a cache's pixel bands moves them, with their layout: the source
// keeps no row and is no longer complete, and the taker drops what it had
// (masks, profile) and counts as complete. An incomplete source is refused
// with nothing changed.
TEST_F(ImageCache, TakingAnotherCachesPixelBandsMovesThemWithoutACopy)
{
    ASSERT_EQ(cache->Create(3, 4, 4, 1, 3, 0, 1, 0), 0);
    char profile[] = "profile";
    char* handle = profile;
    cache->SetICCProfile(&handle, sizeof profile);

    auto* from = new ZarvelPSImageCache(1, false);
    ASSERT_EQ(from->Create(ZarvelPSImageCache::kModeRGB48, 10, 300, 2, 3, 1, 0, 0), 0);
    // A row is 10 pixels * 4 channels * 2 bytes = 80 bytes, so this marks the last byte of the
    // last row. Finding it after the move, at the same band addresses, shows that nothing was
    // copied or cut off.
    from->GetData(299)[79] = 41;
    unsigned char* const bands[] = {from->m_imageBands[0], from->m_imageBands[1]};

    ASSERT_EQ(cache->TakeImageBands(*from), 0);
    EXPECT_EQ(cache->m_imageBands[0], bands[0]);
    EXPECT_EQ(cache->m_imageBands[1], bands[1]);
    EXPECT_EQ(cache->GetData(299)[79], 41);
    EXPECT_EQ(cache->m_imageMode, ZarvelPSImageCache::kModeRGB48);
    EXPECT_EQ(cache->m_width, 10);
    EXPECT_EQ(cache->m_height, 300);
    EXPECT_EQ(cache->m_extraChannels, 1);
    EXPECT_EQ(cache->m_rowBytes, 80);
    EXPECT_EQ(cache->m_maskBands[0], nullptr);
    size_t size = 0;
    EXPECT_EQ(cache->GetICCProfile(size), nullptr);
    EXPECT_TRUE(cache->IsComplete());
    // The source still knows its height of 300 but has no band behind any row, so GetData answers
    // null. Code holding a cache whose bands may have been taken must ask IsComplete and not rely
    // on the dimensions.
    EXPECT_EQ(from->GetData(0), nullptr);
    EXPECT_EQ(from->GetData(299), nullptr);
    EXPECT_FALSE(from->IsComplete());
    EXPECT_EQ(from->m_height, 300) << "the source keeps its layout";

    // The source is empty after the first take. The refusal must be decided before the taker frees
    // its own bands, or the pixels just taken would be lost.
    EXPECT_EQ(cache->TakeImageBands(*from), ZarvelPSImageCache::kAllocFailed);
    EXPECT_EQ(cache->m_imageBands[1], bands[1]);
    EXPECT_TRUE(cache->IsComplete());
    ZarvelPSImageCache::Release(from);
}

TEST_F(ImageCache, MaskValuesAboveOneCountAsWanted)
{
    // Any nonzero mask argument is treated as 1 before it is compared. If 5 and 7 were stored as
    // given, the second Create would see a different geometry and throw the bands away.
    ASSERT_EQ(cache->Create(3, 2, 2, 1, 3, 0, 5, 7), 0);
    unsigned char* mask = cache->m_maskBands[0];
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(cache->m_layerMaskBands[0], nullptr);
    ASSERT_EQ(cache->Create(3, 2, 2, 1, 3, 0, 1, 1), 0);
    EXPECT_EQ(cache->m_maskBands[0], mask);
}

TEST_F(ImageCache, AFailedCreateIsNeverTakenAsDone)
{
    {
        // The third band cannot be had.
        static int grants;
        // 700 rows need three bands of 256, 256 and 188 rows. Two requests are granted and the
        // third is refused. The counter is static so that the lambda can use it without capturing
        // anything.
        grants = 2;
        const ScopedHeadroom limited([](uint64_t) { return grants-- > 0; });
        EXPECT_EQ(cache->Create(3, 8, 700, 1, 3, 0, 0, 0), -108);
    }
    // The bands obtained before the failure stay in the cache, so a non-null first band does not
    // prove that an image is whole. IsComplete is the test to use.
    EXPECT_FALSE(cache->IsComplete());
    EXPECT_NE(cache->m_imageBands[1], nullptr);
    EXPECT_EQ(cache->m_imageBands[2], nullptr);
    EXPECT_EQ(CountOccurrences(ReadFileText(ZarvelErrors::LogPath()), "Event (1002)"), 1);

    // The geometry equals that of the failed attempt, so the shortcut for unchanged geometry must
    // also require completeness. Otherwise this call would report success with the third band
    // still absent.
    ASSERT_EQ(cache->Create(3, 8, 700, 1, 3, 0, 0, 0), 0);
    EXPECT_TRUE(cache->IsComplete());
    EXPECT_NE(cache->m_imageBands[2], nullptr);
    memset(cache->GetData(699), 0, 24);
}

TEST_F(ImageCache, DisplayTableAndProfile)
{
    ASSERT_EQ(cache->Create(3, 1, 1, 1, 3, 0, 0, 0), 0);
    int grid = 0;
    // The grid size is filled in even when there is no table yet, so a caller can learn it from a
    // null answer.
    EXPECT_EQ(cache->GetDisplayPixelsLUT(grid), nullptr);
    EXPECT_EQ(grid, 64);
    unsigned char* table = cache->NewDisplayPixelsLUT(grid);
    ASSERT_NE(table, nullptr);
    // The table has three bytes for each point of a 64-step grid over three channels: 64 * 64 * 64
    // * 3 = 786432. The last valid index is 786431.
    EXPECT_EQ(cache->m_displayLUTSize, 786432u);
    table[786431] = 9;
    // Asking for a new table while one exists returns the existing one, not a second allocation.
    EXPECT_EQ(cache->NewDisplayPixelsLUT(grid), table);
    cache->DeleteDisplayPixelsLUT();
    EXPECT_EQ(cache->GetDisplayPixelsLUT(grid), nullptr);

    char bytes[300];
    for (int i = 0; i < 300; ++i)
        bytes[i] = static_cast<char>(i);
    char* handle = bytes;
    cache->SetICCProfile(&handle, sizeof bytes);
    size_t size = 0;
    const char* copy = cache->GetICCProfile(size);
    ASSERT_NE(copy, nullptr);
    // The cache keeps its own copy, so the caller's buffer need not outlive the call. A null
    // handle later clears the profile whatever size is passed with it.
    EXPECT_NE(copy, bytes);
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(memcmp(copy, bytes, 300), 0);
    cache->SetICCProfile(nullptr, 10);
    EXPECT_EQ(cache->GetICCProfile(size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ImageCache, WithoutColourDataTheSlotsStayUnused)
{
    // Without colour data the two slots hold marker values that are not null. Code reading the
    // fields directly must not treat them as real pointers; the getters turn them into null. The
    // grid argument is left alone here, while the profile size is set to 0.
    ZarvelPSImageCache* plain = new ZarvelPSImageCache(-1, false);
    ASSERT_EQ(plain->Create(3, 1, 1, 1, 3, 0, 0, 0), 0);
    int grid = -5;
    EXPECT_EQ(plain->NewDisplayPixelsLUT(grid), nullptr);
    EXPECT_EQ(plain->GetDisplayPixelsLUT(grid), nullptr);
    EXPECT_EQ(grid, -5);
    char bytes[4] = {1, 2, 3, 4};
    char* handle = bytes;
    plain->SetICCProfile(&handle, 4);
    size_t size = 7;
    EXPECT_EQ(plain->GetICCProfile(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(plain->m_iccProfile, kZarvelNeverUsedICC);
    EXPECT_EQ(plain->m_displayLUT, kZarvelNeverUsedLUT);
    // Dealloc must recognise the markers: they are neither freed nor replaced by null, so the
    // slots stay disabled afterwards.
    plain->Dealloc();
    EXPECT_EQ(plain->m_iccProfile, kZarvelNeverUsedICC);
    ZarvelPSImageCache::Release(plain);
}

TEST_F(ImageCache, DisplayTableBeyondFourChannelsIsRefused)
{
    // Five channels can be stored as an image, but a display table for them is refused. Callers
    // must be ready for null even when colour data is enabled.
    ASSERT_EQ(cache->Create(0, 1, 1, 1, 5, 0, 0, 0), 0);
    int grid = 0;
    EXPECT_EQ(cache->NewDisplayPixelsLUT(grid), nullptr);
}

TEST_F(ImageCache, ReferenceCountingAndTheLiveList)
{
    const size_t before = ZarvelPSImageCache::LiveCacheCount();
    ZarvelPSImageCache* made = new ZarvelPSImageCache(-1, true);
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), before + 1);
    // The address is kept as a number because Release sets the pointer to null. FromAddress
    // accepts only the exact start of a live cache, so an address 8 bytes further on gives null.
    const auto address = reinterpret_cast<uint64_t>(made);
    EXPECT_EQ(ZarvelPSImageCache::FromAddress(address), made);
    EXPECT_EQ(ZarvelPSImageCache::FromAddress(address + 8), nullptr);
    EXPECT_EQ(ZarvelPSImageCache::FromAddress(0), nullptr);

    made->Retain();
    // The second reference is held in a separate variable. Release nulls only the variable it is
    // given, so made stays valid while one reference remains.
    ZarvelPSImageCache* holder = made;
    ZarvelPSImageCache::Release(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(made->m_refCount.load(), 1);
    EXPECT_EQ(ZarvelPSImageCache::FromAddress(address), made);

    ZarvelPSImageCache::Release(made);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(ZarvelPSImageCache::FromAddress(address), nullptr);
    EXPECT_EQ(ZarvelPSImageCache::LiveCacheCount(), before);

    ZarvelPSImageCache* none = nullptr;
    ZarvelPSImageCache::Release(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ImageCache, TotalSizeSumsTheLiveCaches)
{
    const size_t before = ZarvelPSImageCache::GetTotalCacheSize();
    ASSERT_EQ(cache->Create(3, 100, 300, 1, 3, 1, 1, 0), 0);
    ZarvelPSImageCache* other = new ZarvelPSImageCache(-1, true);
    ASSERT_EQ(other->Create(11, 10, 10, 2, 3, 0, 0, 1), 0);
    // The first cache has rows of 100 * 4 = 400 bytes plus 100 mask bytes. The second has rows of
    // 10 * 3 * 2 = 60 bytes plus 20 layer mask bytes. Together they add 150800 bytes to what was
    // there before.
    EXPECT_EQ(ZarvelPSImageCache::GetTotalCacheSize(), before + 300 * 400 + 300 * 100 + 10 * 60 + 10 * 20);
    ZarvelPSImageCache::Release(other);
}

TEST_F(ImageCache, EightBitImageModes)
{
    // Each pair is a mode and its 8-bit counterpart. Several modes share one, such as 11 and 16,
    // which both give 3, so the mapping cannot be reversed. Modes 2 and 14 come back unchanged.
    const int modes[][2] = {{1, 1},  {3, 3},  {4, 4},  {8, 8},   {9, 9},   {10, 1}, {11, 3},
                            {12, 9}, {13, 4}, {14, 14}, {15, 8}, {16, 3}, {17, 1}, {2, 2}};
    for (const auto& mode : modes) {
        cache->m_imageMode = mode[0];
        EXPECT_EQ(cache->Get8BitImageMode(), mode[1]) << mode[0];
    }
}

TEST_F(ImageCache, LayerMaskRangeConversions)
{
    ASSERT_EQ(cache->Create(11, 4, 1, 2, 3, 0, 0, 1), 0);
    auto* mask = reinterpret_cast<uint16_t*>(cache->GetLayerMaskData(0));
    // The conversion maps 0..65535 onto 0..32768 and back. It loses precision: 32768 becomes
    // 16384, and 16384 * 65535 / 32768 = 32767.5 comes back as 32767. Both end points survive
    // exactly, so fully masked and fully clear areas do not drift.
    const uint16_t full[] = {0, 1, 65535, 32768};
    memcpy(mask, full, sizeof full);
    cache->ToPS16BitLayerMask();
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[1], 1);
    EXPECT_EQ(mask[2], 32768);
    EXPECT_EQ(mask[3], 16384);
    cache->ToFull16BitLayerMask();
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[1], 1);
    EXPECT_EQ(mask[2], 65535);
    EXPECT_EQ(mask[3], 32767);
    mask[0] = 40000;  // out of the host's range: saturates
    cache->ToFull16BitLayerMask();
    EXPECT_EQ(mask[0], 65535);

    ZarvelPSImageCache* eight = new ZarvelPSImageCache(-1, true);
    ASSERT_EQ(eight->Create(3, 1, 1, 1, 3, 0, 0, 1), 0);
    // An 8-bit layer mask has no separate host range, so the conversion must leave its bytes as
    // they are.
    eight->GetLayerMaskData(0)[0] = 201;
    eight->ToPS16BitLayerMask();
    EXPECT_EQ(eight->GetLayerMaskData(0)[0], 201);
    ZarvelPSImageCache::Release(eight);
}

// A band of a large image is first touched row by row: it starts on a huge
// page, and the huge pages wholly inside it are marked for the kernel.
TEST_F(ImageCache, LargeBandsMarkTheHugePagesInsideThem)
{
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    // A row is 6000 * 6 = 36000 bytes, so a full band of 256 rows is 9216000 bytes. That covers
    // four whole huge pages of 2 MiB and part of a fifth.
    ASSERT_EQ(cache->Create(ZarvelPSImageCache::kModeRGB48, 6000, 512, 2, 3, 0, 0, 0), 0);
    const auto band = reinterpret_cast<uintptr_t>(cache->GetData(0));
    const uintptr_t bandEnd = band + static_cast<uintptr_t>(ZarvelPSImageCache::kBandRows * cache->m_rowBytes);
    // Rounds up to the next huge page boundary. The check below it makes sure that at least one
    // whole huge page fits, since the flag lookups would prove nothing without one.
    const uintptr_t firstHuge = (band + huge - 1) / huge * huge;
    ASSERT_LE(firstHuge + huge, bandEnd);
    EXPECT_EQ(firstHuge, band);  // the band starts on a huge page
    // The kernel lists hg among a mapping's flags once huge pages have been advised for it. The
    // first and the last whole huge page are looked up, the latter through its final byte.
    EXPECT_NE(MappingFlags(reinterpret_cast<void*>(firstHuge)).find(" hg "), std::string::npos);
    EXPECT_NE(MappingFlags(reinterpret_cast<void*>(bandEnd / huge * huge - 1)).find(" hg "), std::string::npos);
    // That the partial pages at the ends stay unmarked is the allocator's
    // own test: here they may share a mapping with blocks earlier tests freed.
}

} // namespace
