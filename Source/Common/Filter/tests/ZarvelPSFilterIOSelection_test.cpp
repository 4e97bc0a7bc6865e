// The cache's mask plane written as the host's selection through a
// selection plug-in's record, against the emulated host.

#include <gtest/gtest.h>

#include <vector>

#include "PSEmulator.h"
#include "ScopedTestHome.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSFilterIO.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"
#include "ZarvelSelectionRecord.h"

namespace {

constexpr int32_t kDocumentWidth = 150; // not a whole number of the host's tiles
constexpr int32_t kDocumentHeight = 100;

HostImage SelectionDocument(bool withSelection)
{
    HostImage image;
    image.mode = kImageModeRGB;
    image.width = kDocumentWidth;
    image.height = kDocumentHeight;
    image.pixels8.resize(size_t(kDocumentWidth) * kDocumentHeight * 3);
    // The product wraps at 256: byte 37 gets 259 - 256 = 3. A varied pattern lets the later
    // comparison notice pixels that moved as well as pixels that changed.
    for (size_t i = 0; i < image.pixels8.size(); ++i)
        image.pixels8[i] = static_cast<uint8_t>(i * 7);
    // The flat 17 differs from both 0 and 255, so a kept selection can be told from a fresh
    // channel and from the fill used where the cache has no mask.
    if (withSelection)
        image.selection.assign(size_t(kDocumentWidth) * kDocumentHeight, 17);
    return image;
}

uint8_t MaskValue(int32_t x, int32_t y)
{
    // The unequal factors tell columns from rows: (1, 0) gives 3 and (0, 1) gives 5. Larger sums
    // wrap, so (80, 10) gives 290 - 256 = 34.
    return static_cast<uint8_t>(x * 3 + y * 5);
}

// A cache of the given size whose mask plane holds MaskValue, or none.
ZarvelCacheRef MaskCache(int32_t width, int32_t height, bool withMask)
{
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(cache->Create(kImageModeRGB, width, height, 1, 3, 0, withMask, 0), 0);
    if (withMask)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                cache->GetMask(y)[x] = MaskValue(x, y);
    return cache;
}

class PSFilterIOSelection : public ::testing::Test {
protected:
    ScopedTestHome home;
};

TEST_F(PSFilterIOSelection, TheHostTakesTheMaskAsItsSelection)
{
    struct Case {
        const char* name;
        bool documentSelection;
        int32_t cacheWidth, cacheHeight;
        bool cacheMask;
    };
    const Case cases[] = {
        {"a document without a selection gains one", false, kDocumentWidth, kDocumentHeight, true},
        {"a document's selection is replaced", true, kDocumentWidth, kDocumentHeight, true},
        {"what the cache does not cover is selected", false, 100, 70, true},
        {"a cache without a mask touches nothing", true, kDocumentWidth, kDocumentHeight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSEmulator host;
        const HostImage document = SelectionDocument(c.documentSelection);
        ASSERT_EQ(host.LoadImage(document), 0);
        PISelectionParams* params = host.NewSelectionParameters();
        ASSERT_NE(params, nullptr);
        const ZarvelCacheRef cache = MaskCache(c.cacheWidth, c.cacheHeight, c.cacheMask);
        // Success is expected in all four cases: a cache without a mask is answered with 0 too,
        // not with an error.
        ASSERT_EQ(ZarvelPSImageIO::PutSelectionToPS(cache.get(), params), 0);
        // Two results are taken here. The first, before TakeNewSelection, still has the document's
        // 17s; the second has the untouched new channel, all 0, in their place.
        if (!c.cacheMask) {
            // Nothing was written, and the document keeps its selection.
            HostImage result;
            ASSERT_EQ(host.TakeResult(result), 0);
            EXPECT_EQ(result.selection, document.selection);
            // The channel is as the host made it (a write would have put
            // 255 where the cache has no mask).
            ASSERT_EQ(host.TakeNewSelection(), 0);
            ASSERT_EQ(host.TakeResult(result), 0);
            EXPECT_EQ(result.selection, std::vector<uint8_t>(size_t(kDocumentWidth) * kDocumentHeight, 0));
            continue;
        }
        ASSERT_EQ(host.TakeNewSelection(), 0);
        EXPECT_EQ(host.Record().filterCase, kFilterCaseFlatImageWithSelection);
        HostImage result;
        ASSERT_EQ(host.TakeResult(result), 0);
        EXPECT_EQ(result.pixels8, document.pixels8) << "the pixels stay as they were";
        // Must hold before the loops below, which index the selection up to the last pixel of the
        // document.
        ASSERT_EQ(result.selection.size(), size_t(kDocumentWidth) * kDocumentHeight);
        int wrong = 0;
        for (int32_t y = 0; y < kDocumentHeight; ++y)
            for (int32_t x = 0; x < kDocumentWidth; ++x) {
                // In the 100 by 70 case pixel (99, 69) is covered and expects 297 + 345 = 642,
                // wrapped to 130, while (100, 0) lies past the cache and expects 255.
                const bool covered = x < c.cacheWidth && y < c.cacheHeight;
                const uint8_t expected = covered ? MaskValue(x, y) : 255;
                // Mismatches are counted, so a wrong plane gives one failure and not up to 15,000
                // of them.
                wrong += result.selection[size_t(y) * kDocumentWidth + x] != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A port that counts its writes and keeps their rectangles.
std::vector<VRect> sWrites;

// The port table takes a plain function pointer, so the log is a variable at file level. The
// rectangle is stored before the count is tested, which means the failing third write is in the
// log as well.
OSErr CountingWrite(PIChannelPort, const VRect* rect, const PixelMemoryDesc* source)
{
    sWrites.push_back(*rect);
    EXPECT_EQ(source->depth, 8);
    EXPECT_EQ(source->colBits, 8);
    return sWrites.size() == 3 ? OSErr{-34} : OSErr{0};
}

TEST_F(PSFilterIOSelection, MissingPartsAndPortFailures)
{
    ChannelPortProcs procs{1, 3, nullptr, CountingWrite, nullptr};
    ReadImageDocumentDesc document{};
    // The order is top, left, bottom, right: 100 rows by 200 columns that do not start at the
    // origin, so a write that forgot the offset would show in the rectangles.
    document.bounds = VRect{10, 20, 110, 220};
    WriteChannelDesc channel{};
    channel.tileSize = VPoint{64, 128};
    // Far smaller than the document's bounds, so the tiles expected below are written for the
    // bounds and not just for what the cache covers.
    const ZarvelCacheRef cache = MaskCache(8, 8, true);

    struct Case {
        const char* name;
        bool cache, document, channel, procs;
        int expected;
    };
    const Case cases[] = {
        {"no cache", false, true, true, true, -1},
        {"no document", true, false, true, true, -1},
        {"no new-selection channel", true, true, false, true, -1},
        {"no channel-port procedures", true, true, true, false, -1},
        {"the port's third write fails", true, true, true, true, -34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the list compared after the loop holds the writes of the last
        // case alone.
        sWrites.clear();
        PISelectionParams params{c.document ? &document : nullptr, c.channel ? &channel : nullptr,
                                 c.procs ? &procs : nullptr, nullptr};
        EXPECT_EQ(ZarvelPSFilterIO::SetSelection(c.cache ? cache.get() : nullptr, &params), c.expected);
    }
    // Tiles of 64 rows by 128 columns over the bounds, clipped, in the
    // document's coordinates; the third write's failure ends the write.
    const std::vector<VRect> expected = {{10, 20, 74, 148}, {10, 148, 74, 220}, {74, 20, 110, 148}};
    // The bounds need four tiles. The second column is 220 - 148 = 72 wide and the second row 110
    // - 74 = 36 high; the fourth tile, {74, 148, 110, 220}, must be absent because the write
    // before it failed.
    EXPECT_EQ(sWrites, expected);
}

} // namespace
