/*
 * Copies blocks of pixels between image records and checks sampling, padding, plane ranges and
 * buffer reuse, then the conversion between 16-bit file samples and the host's 0 to 32768 range.
 * The source is a record attached to an image cache; the target is a record with its own buffer,
 * sized by a rectangle and a plane range. Sampling rate and padding must be set on the target
 * before CopyImageBlock runs, because the copy reads them there. AssignBufferFrom joins the sizing
 * and the copy in one call and may keep the old buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "PSImageRec.h"
#include "ZarvelPSImageCache.h"

namespace {

// An 8-bit document of w x h with `planes` planes; sample = (y * 16 + x) * planes + p, cut to a byte.
struct Document {
    // The document holds the cache by a plain pointer and releases it itself; rec is only attached
    // to it.
    ZarvelPSImageCache* cache = new ZarvelPSImageCache(0, false);
    PSImageRec rec;

    Document(int32_t w, int32_t h, int32_t planes)
    {
        // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a constructor.
        EXPECT_EQ(cache->Create(planes == 1 ? 1 : 3, w, h, 1, planes, 0, 0, 0), 0);
        // i runs over the interleaved samples of a row, so i = x * planes + p. With three planes,
        // row 2, column 4, plane 1 holds (32 + 4) * 3 + 1 = 109.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t i = 0; i < w * planes; ++i)
                cache->GetData(y)[i] = static_cast<uint8_t>(y * 16 * planes + i);
        rec.AttachCache(cache, false);
    }
    ~Document()
    {
        // Detach before the release, so that rec never points at a cache that is gone when its own
        // destructor runs.
        rec.AttachCache(nullptr, false);
        ZarvelPSImageCache::Release(cache);
    }
    uint8_t At(int32_t y, int32_t x, int32_t p, int32_t planes) const { return cache->GetData(y)[x * planes + p]; }
};

TEST(CopyImageBlock, Rate2TakesEverySecondPixelOfEverySecondRow)
{
    Document doc(10, 8, 3);
    PSImageRec in;
    // The rectangle is in sampled coordinates: rows 1 to 3 and columns 1 to 4 stand for document
    // rows 2, 4, 6 and columns 2, 4, 6, 8. Planes 0 to 2 are asked for at one byte a sample.
    ASSERT_EQ(in.AssignBuffer(VRect{1, 1, 4, 5}, 0, 2, 1), 0);
    in.samplingRate = 2 << 16;
    in.padding = kPaddingError;
    ASSERT_EQ(CopyImageBlock(doc.rec, in), 0);
    // Row takes the rectangle's own row number, while the index inside a row starts at 0 for the
    // left edge, hence x - 1.
    for (int32_t y = 1; y < 4; ++y)
        for (int32_t x = 1; x < 5; ++x)
            for (int32_t p = 0; p < 3; ++p)
                EXPECT_EQ(in.Row(y)[(x - 1) * 3 + p], doc.At(2 * y, 2 * x, p, 3)) << y << "," << x;
}

TEST(CopyImageBlock, RateRoundsToAWholeStepOfAtLeastOne)
{
    struct Case {
        Fixed rate;
        int32_t step;
    };
    // Rates are 16.16: 0 and 0.5 are raised to 1, exactly 2.5 rounds down to 2, and the smallest
    // step above 2.5 gives 3.
    const Case cases[] = {{0, 1}, {0x8000, 1}, {0x28000, 2}, {0x28001, 3}, {3 << 16, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Document doc(9, 9, 1);
        PSImageRec in;
        ASSERT_EQ(in.AssignBuffer(VRect{0, 0, 3, 3}, 0, 0, 1), 0);
        in.samplingRate = c.rate;
        ASSERT_EQ(CopyImageBlock(doc.rec, in), 0);
        // The far corner shows the step best: at step 3 it is document pixel (6, 6), value 102,
        // still inside the 9 x 9 document.
        EXPECT_EQ(in.Row(2)[2], doc.At(2 * c.step, 2 * c.step, 0, 1));
    }
}

TEST(CopyImageBlock, PaddingDecidesAboutAreasOutsideTheSource)
{
    struct Case {
        int32_t padding;
        OSErr expected;
        int outsideValue;  // -1: untouched
    };
    const Case cases[] = {
        {kPaddingError, -3, -1},
        {kPaddingRefuse, kFilterBadParameters, -1},
        {kPaddingNone, 0, 0xEE},
        {0x1AB, 0, 0xAB},  // the low byte fills
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        Document doc(4, 4, 1);
        PSImageRec in;
        // The target covers rows and columns 2 to 5 of a 4 x 4 document, so only its upper left 2
        // x 2 pixels have a source.
        ASSERT_EQ(in.AssignBuffer(VRect{2, 2, 6, 6}, 0, 0, 1), 0);
        // The marker tells bytes left alone from bytes padded with 0, which a fresh buffer could
        // not show.
        std::fill(in.Data(), in.Data() + in.BufferSize(), 0xEE);
        in.padding = c.padding;
        EXPECT_EQ(CopyImageBlock(doc.rec, in), c.expected);
        if (c.expected != 0)
            continue;
        EXPECT_EQ(in.Row(2)[0], doc.At(2, 2, 0, 1));  // inside: copied
        EXPECT_EQ(in.Row(5)[3], c.outsideValue);      // outside: padded or left
    }
}

TEST(CopyImageBlock, CopiesOnlyThePlanesBothHold)
{
    Document doc(4, 2, 3);
    PSImageRec out;
    // Only plane 1 is asked for, so the target packs one byte a pixel while the source keeps
    // stepping by three. Pixel 3 of row 1 is (16 + 3) * 3 + 1 = 58.
    ASSERT_EQ(out.AssignBuffer(VRect{0, 0, 2, 4}, 1, 1, 1), 0);
    ASSERT_EQ(CopyImageBlock(doc.rec, out), 0);
    EXPECT_EQ(out.ColumnBytes(), 1);
    EXPECT_EQ(out.Row(1)[3], doc.At(1, 3, 1, 3));
}

TEST(CopyImageBlock, MatchesAPlainPerSampleCopyForEveryPlaneRangeAndStep)
{
    // 16-bit document, 4 planes: every plane range at steps 1 to 3.
    auto* cache = new ZarvelPSImageCache(0, false);
    ASSERT_EQ(cache->Create(13, 23, 17, 2, 4, 0, 0, 0), 0);
    // A row spans at most 91 * 7 = 637, less than the 1000 between rows, so no two samples are
    // equal and a copy from any wrong place shows up.
    for (int32_t y = 0; y < 17; ++y)
        for (int32_t i = 0; i < 23 * 4; ++i)
            reinterpret_cast<uint16_t*>(cache->GetData(y))[i] = static_cast<uint16_t>(y * 1000 + i * 7);
    PSImageRec doc;
    doc.AttachCache(cache, false);
    for (int32_t step = 1; step <= 3; ++step)
        for (int32_t lo = 0; lo < 4; ++lo)
            for (int32_t hi = lo; hi < 4; ++hi) {
                SCOPED_TRACE(testing::Message() << step << " " << lo << ".." << hi);
                PSImageRec target;
                // Dividing by the step keeps the last sample inside the document: at step 3 the
                // area ends before row 5 and column 7, so the copy reaches row 12 and column 18.
                // Starting at 1, 2 rather than 0, 0 checks the origin as well.
                const VRect area{1, 2, 17 / step, 23 / step};
                ASSERT_EQ(target.AssignBuffer(area, lo, hi, 2), 0);
                target.samplingRate = step << 16;
                ASSERT_EQ(CopyImageBlock(doc, target), 0);
                for (int32_t y = area.top; y < area.bottom; ++y)
                    for (int32_t x = area.left; x < area.right; ++x)
                        for (int32_t p = lo; p <= hi; ++p) {
                            const uint16_t expected =
                                reinterpret_cast<const uint16_t*>(cache->GetData(y * step))[x * step * 4 + p];
                            const uint16_t got = reinterpret_cast<const uint16_t*>(
                                target.Row(y))[(x - area.left) * (hi - lo + 1) + (p - lo)];
                            ASSERT_EQ(got, expected) << y << "," << x << "," << p;
                        }
            }
    doc.AttachCache(nullptr, false);
    ZarvelPSImageCache::Release(cache);
}

TEST(CopyImageBlock, EmptyTargetNeedsNoPadding)
{
    Document doc(4, 4, 1);
    PSImageRec in;
    // With no pixels there is nothing outside the source, so even the strictest padding setting
    // lets the copy succeed.
    ASSERT_EQ(in.AssignBuffer(VRect{0, 0, 0, 0}, 0, 0, 1), 0);
    in.padding = kPaddingError;
    EXPECT_EQ(CopyImageBlock(doc.rec, in), 0);
    EXPECT_EQ(in.Data(), nullptr);
}

// A buffer filled anew for each request serves again when it is large
// enough; whatever a plug-in left in it, it then holds the document's bytes
// where the copy reaches and what a new buffer would hold elsewhere.
TEST(CopyImageBlock, ABufferFilledAgainHoldsOnlyWhatTheCopyGivesIt)
{
    struct Case {
        const char* what;
        VRect area;
        int32_t lo, hi, padding;
        int outside;  // what the bytes the source does not cover hold
    };
    // In the first case the document covers everything, so its -1 is never compared. In the
    // second, kPaddingNone must still give 0 and not the old scribbles.
    const Case cases[] = {
        {"inside, every plane", VRect{1, 2, 5, 9}, 0, 2, kPaddingNone, -1},
        {"past the document, left", VRect{5, 6, 9, 12}, 0, 2, kPaddingNone, 0},
        {"past the document, padded", VRect{5, 6, 9, 12}, 0, 2, 0x1AB, 0xAB},
        {"a plane the document lacks", VRect{0, 0, 8, 10}, 1, 3, kPaddingNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc(10, 8, 3);
        PSImageRec in;
        in.padding = kPaddingNone;
        // This first request takes 8 * 10 * 4 = 320 bytes, more than any case below needs, so each
        // case can be served from the same buffer.
        ASSERT_EQ(in.AssignBufferFrom(doc.rec, VRect{0, 0, 8, 10}, 0, 3, 1), 0);
        uint8_t* const first = in.Data();
        std::fill(first, first + in.BufferSize(), 0xEE);  // a plug-in's scribbles
        in.padding = c.padding;
        ASSERT_EQ(in.AssignBufferFrom(doc.rec, c.area, c.lo, c.hi, 1), 0);
        EXPECT_EQ(in.Data(), first) << "the larger buffer serves again";
        const int32_t planes = c.hi - c.lo + 1;
        // Mismatches are counted and checked once, so one bad copy does not print a failure for
        // every sample.
        size_t wrong = 0;
        for (int32_t y = c.area.top; y < c.area.bottom; ++y)
            for (int32_t x = c.area.left; x < c.area.right; ++x)
                for (int32_t p = c.lo; p <= c.hi; ++p) {
                    const bool held = y < 8 && x < 10 && p < 3;
                    const int expected = held ? doc.At(y, x, p, 3) : c.outside;
                    wrong += in.Row(y)[(x - c.area.left) * planes + (p - c.lo)] != expected;
                }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(CopyImageBlock, ALargerRequestTakesALargerBuffer)
{
    Document doc(10, 8, 3);
    PSImageRec in;
    // 12 bytes first, then 240: the buffer has to grow, and the last document row must arrive
    // complete in it.
    ASSERT_EQ(in.AssignBufferFrom(doc.rec, VRect{0, 0, 2, 2}, 0, 2, 1), 0);
    ASSERT_EQ(in.AssignBufferFrom(doc.rec, VRect{0, 0, 8, 10}, 0, 2, 1), 0);
    ASSERT_EQ(in.BufferSize(), 8 * 10 * 3);
    EXPECT_EQ(std::memcmp(in.Row(7), doc.cache->GetData(7), 30), 0);
    ASSERT_EQ(in.AssignBufferFrom(doc.rec, VRect{0, 0, 0, 0}, 0, 2, 1), 0);
    EXPECT_EQ(in.Data(), nullptr) << "an empty request lets the buffer go";
}

TEST(SixteenBitRange, RoundTripsTheEnds)
{
    struct Case {
        uint16_t file, host, back;
    };
    // The table follows (file + 1) / 2 on the way in and 2 * host - 1 on the way back, with 0
    // staying 0. Even values above 0 therefore return one lower: 65534 becomes 32767 and then
    // 65533.
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {32767, 16384, 32767}, {65534, 32767, 65533}, {65535, 32768, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(HostSampleFromFile(c.file), c.host);
        EXPECT_EQ(FileSampleFromHost(c.host), c.back);
    }
}

TEST(SixteenBitRange, ValuesAbove32768ClampOnTheWayOut)
{
    std::vector<uint16_t> samples = {32769, 40000, 65535};
    Convert8000toFFFF(samples);
    EXPECT_EQ(samples, (std::vector<uint16_t>{65535, 65535, 65535}));
}

TEST(SixteenBitRange, EveryFileValueComesBackWithinOneStep)
{
    std::vector<uint16_t> all(65536);
    std::iota(all.begin(), all.end(), 0);
    std::vector<uint16_t> round = all;
    // Both conversions work in place, so the values are copied first to keep the originals for the
    // comparison.
    ConvertFFFFto8000(round);
    Convert8000toFFFF(round);
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_LE(std::abs(int(round[i]) - int(all[i])), 2) << i;
}

}  // namespace
