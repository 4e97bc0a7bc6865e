// The host's whole-document pixel moves run in row strips: the document
// the filter sees, the blocks it asks for and the result the host takes
// back are the same bits at every thread count; files are read in place.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "HostDocumentPixels.h"
#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "PSImageRec.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

// Thread counts compared with one thread; 0 is every pool thread.
constexpr int kTransferThreadCounts[] = {1, 2, 3, 8, 0};

// SetMaxThreads changes a setting that outlives a test, so TearDown puts it back to 0, even when
// an ASSERT ends the test early. A test that changes the count needs this fixture.
class PixelTransferThreads : public ::testing::Test {
protected:
    void TearDown() override { ZarvelParallel::SetMaxThreads(0); }
};

// An RGB document of noise (16-bit samples over the whole file range),
// with a noisy selection when asked.
HostImage NoiseImage(int32_t width, int32_t height, int32_t sampleBytes, bool selection)
{
    HostImage image;
    image.mode = sampleBytes == 2 ? kImageModeRGB48 : kImageModeRGB;
    image.width = width;
    image.height = height;
    // The seed comes from the size alone, 1428 for 45 by 33, so a size always gives the same
    // noise. The selection is drawn after the samples, which are therefore the same with or
    // without one.
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    const size_t samples = size_t(width) * height * 3;
    if (sampleBytes == 2)
        for (size_t i = 0; i < samples; ++i)
            image.pixels16.push_back(static_cast<uint16_t>(random()));
    else
        for (size_t i = 0; i < samples; ++i)
            image.pixels8.push_back(static_cast<uint8_t>(random()));
    if (selection)
        for (size_t i = 0; i < size_t(width) * height; ++i)
            image.selection.push_back(static_cast<uint8_t>(random()));
    return image;
}

// Loads the image, plays a filter that inverts the whole document in one
// block, and takes the result back.
HostImage InvertedByFilter(const HostImage& image)
{
    // A new host for each call keeps one thread count's run from leaving anything behind for the
    // next.
    PSEmulator host;
    EXPECT_EQ(host.LoadImage(image), 0);
    FilterRecord& r = host.Record();
    // The order is top, left, bottom, right, with bottom and right just past the last row and
    // column.
    const VRect whole{0, 0, image.height, image.width};
    r.inRect = r.outRect = whole;
    // Plane numbers include both ends, so 0 to 2 asks for all three colours, interleaved in one
    // block.
    r.inLoPlane = r.outLoPlane = 0;
    r.inHiPlane = r.outHiPlane = 2;
    // The data pointers and row sizes are read only after this call, which answers the request set
    // above.
    EXPECT_EQ(r.advanceState(), 0);
    const int32_t sampleBytes = image.SampleBytes();
    for (int32_t y = 0; y < image.height; ++y) {
        // Input and output rows are stepped by their own row sizes, which need not equal the width
        // in bytes. The 64-bit row number keeps the offset from overflowing on a large document.
        const auto* in = static_cast<const uint8_t*>(r.inData) + int64_t{y} * r.inRowBytes;
        auto* out = static_cast<uint8_t*>(r.outData) + int64_t{y} * r.outRowBytes;
        for (int32_t i = 0; i < image.width * 3; ++i) {
            if (sampleBytes == 2) {
                uint16_t v;
                // The samples are reached through byte pointers, so memcpy reads and writes them
                // without relying on their alignment.
                std::memcpy(&v, in + i * 2, 2);
                // In the plug-in's 16-bit range white is 32768, not 65535: 0 becomes 32768 and
                // 32768 becomes 0.
                v = static_cast<uint16_t>(32768 - v);
                std::memcpy(out + i * 2, &v, 2);
            } else {
                out[i] = static_cast<uint8_t>(255 - in[i]);
            }
        }
    }
    // The empty rectangles ask for no further block. This second call ends the exchange, and it
    // has to come before TakeResult collects the inverted document.
    r.inRect = r.outRect = VRect{};
    EXPECT_EQ(r.advanceState(), 0);
    HostImage result;
    EXPECT_EQ(host.TakeResult(result), 0);
    return result;
}

TEST_F(PixelTransferThreads, DocumentInAndOutEqualOneThread)
{
    // Twelve documents, each run once as the reference and then at every count in the list. One
    // row cannot be shared out between threads, while 33 and 301 rows do not divide evenly by 2 or
    // 8.
    for (const int32_t sampleBytes : {1, 2})
        for (const bool selection : {false, true})
            for (const int32_t height : {1, 33, 301}) {
                const HostImage image = NoiseImage(45, height, sampleBytes, selection);
                ZarvelParallel::SetMaxThreads(1);
                const HostImage single = InvertedByFilter(image);
                // The filter's work came back: the inversion of every sample.
                ASSERT_EQ(single.width, image.width);
                // At 8 bits the inversion is exact, so the last sample can be worked out: 200
                // comes back as 55. At 16 bits the filter works in another range than the file's,
                // so only a change is asked for.
                if (sampleBytes == 1)
                    EXPECT_EQ(single.pixels8.back(), 255 - image.pixels8.back());
                else
                    EXPECT_NE(single.pixels16, image.pixels16);
                EXPECT_EQ(single.selection, image.selection);
                for (const int threads : kTransferThreadCounts) {
                    ZarvelParallel::SetMaxThreads(threads);
                    const HostImage threaded = InvertedByFilter(image);
                    const auto where = ::testing::Message() << sampleBytes * 8 << " bits, selection " << selection
                                                            << ", " << height << " rows, " << threads << " threads";
                    EXPECT_EQ(threaded.pixels8, single.pixels8) << where;
                    EXPECT_EQ(threaded.pixels16, single.pixels16) << where;
                    EXPECT_EQ(threaded.selection, single.selection) << where;
                }
            }
}

// Samples of a buffer, row after row.
std::vector<uint8_t> BufferBytes(const PSImageRec& rec)
{
    // The copy lets the one-thread result outlive its block, which is made anew for each thread
    // count.
    const uint8_t* data = rec.Data();
    return std::vector<uint8_t>(data, data + rec.BufferSize());
}

TEST_F(PixelTransferThreads, BlocksAtEveryRateAndPlaneRangeEqualOneThread)
{
    // The rate is 16.16 fixed point with the step in its high half, and 0 counts as a step of 1.
    // The area is measured in sampled pixels, so 150 rows at a step of 2 span the document's 300.
    struct Case {
        Fixed rate;
        int32_t lo, hi;
        VRect area;
    } const cases[] = {
        {0, 0, 2, VRect{0, 0, 300, 40}},        // the whole document: whole rows at once
        {0, 1, 2, VRect{7, 3, 290, 37}},        // some planes of an inner block
        {2 << 16, 0, 2, VRect{0, 0, 150, 20}},  // every second pixel of every second row
        {3 << 16, 2, 2, VRect{5, 1, 99, 13}},
    };
    for (const int32_t sampleBytes : {1, 2})
        for (const Case& c : cases) {
            // The cache is held by a plain pointer and has to be released by hand at the end of
            // each case.
            auto* cache = new ZarvelPSImageCache(0, false);
            ASSERT_EQ(cache->Create(sampleBytes == 2 ? kImageModeRGB48 : kImageModeRGB, 40, 300, sampleBytes, 3, 0, 0, 0),
                      0);
            std::mt19937 random(9);
            for (int32_t y = 0; y < 300; ++y)
                for (int32_t i = 0; i < cache->m_rowBytes; ++i)
                    cache->GetData(y)[i] = static_cast<uint8_t>(random());
            PSImageRec document;
            document.AttachCache(cache, false);
            std::vector<uint8_t> single;
            for (const int threads : kTransferThreadCounts) {
                ZarvelParallel::SetMaxThreads(threads);
                PSImageRec block;
                ASSERT_EQ(block.AssignBuffer(c.area, c.lo, c.hi, sampleBytes), 0);
                block.samplingRate = c.rate;
                block.padding = kPaddingError;
                ASSERT_EQ(CopyImageBlock(document, block), 0);
                // The reference is filled on this pass, so 1 must stay first in
                // kTransferThreadCounts; otherwise the other counts would be compared with an
                // empty vector.
                if (threads == 1) {
                    single = BufferBytes(block);
                    // The block's last sample is the document's at the rate's step.
                    const int32_t step = c.rate == 0 ? 1 : c.rate >> 16;
                    const int32_t planes = c.hi - c.lo + 1;
                    // In the last case at 16 bits this is row 98 * 3 = 294 and byte (12 * 3 * 3 +
                    // 2) * 2 = 220, the third plane of column 36.
                    const uint8_t* last = cache->GetData((c.area.bottom - 1) * step) +
                                          ((c.area.right - 1) * step * 3 + c.hi) * sampleBytes;
                    EXPECT_EQ(std::memcmp(single.data() + single.size() - sampleBytes, last, size_t(sampleBytes)), 0);
                    // The size also shows that block rows follow each other without padding: the
                    // second case at 8 bits takes 283 * 34 * 2 = 19244 bytes.
                    EXPECT_EQ(single.size(), size_t(c.area.bottom - c.area.top) * (c.area.right - c.area.left) *
                                                 planes * sampleBytes);
                } else {
                    EXPECT_EQ(BufferBytes(block), single)
                        << sampleBytes * 8 << " bits, rate " << c.rate << ", " << threads << " threads";
                }
            }
            // The document lets go of the cache before it is released, so it never holds a pointer
            // to a released one.
            document.AttachCache(nullptr, false);
            ZarvelPSImageCache::Release(cache);
        }
}

TEST(HostDocumentRead, ColourPlanesOfEveryLayoutComeBackExactly)
{
    struct Case {
        ImageFormat format;
        const char* name;
        int32_t alphaPlanes, sampleBytes;
    } const cases[] = {
        {ImageFormat::kPng, "rgb8.png", 0, 1},   {ImageFormat::kPng, "rgba8.png", 1, 1},
        {ImageFormat::kTiff, "rgb16.tif", 0, 2}, {ImageFormat::kTiff, "rgba16.tif", 1, 2},
        {ImageFormat::kPng, "rgba16.png", 1, 2},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuffer written = TestImage(37, 21, 3, c.alphaPlanes, c.sampleBytes);
        ImageProperties properties;
        properties.format = c.format;
        ASSERT_TRUE(ImageFile::Save(folder / c.name, written, properties).ok());
        HostImage image;
        ImageProperties read;
        ASSERT_TRUE(HostDocumentPixels::Read(folder / c.name, image, read).ok());
        ASSERT_EQ(image.Planes(), 3);
        const int32_t planes = 3 + c.alphaPlanes;
        // Mismatches are counted and checked once, so a wrong layout gives one failure instead of
        // thousands.
        size_t mismatches = 0;
        for (int64_t pixel = 0; pixel < 37 * 21; ++pixel)
            for (int32_t p = 0; p < 3; ++p) {
                // The file's pixels are 3 or 4 samples apart and the host's always 3, since alpha
                // is left out. Plane 1 of pixel 2 in an RGBA file is sample 9 there and sample 7
                // in the host image. The 16-bit values must match unscaled.
                const uint32_t expected = written.Sample(pixel * planes + p);
                const uint32_t got = c.sampleBytes == 2 ? image.pixels16[size_t(pixel * 3 + p)]
                                                        : image.pixels8[size_t(pixel * 3 + p)];
                mismatches += expected != got;
            }
        EXPECT_EQ(mismatches, 0u);
    }
}

}  // namespace
