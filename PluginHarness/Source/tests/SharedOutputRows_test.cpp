// The output image shares the source's rows until a plug-in writes them:
// what a plug-in writes changes exactly the rows it wrote, and the source
// never changes.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PSChannelPorts.h"
#include "PSEmulator.h"
#include "SharedOutputRows.h"
#include "ZarvelPSImageCache.h"

namespace {

// An RGB document of random samples, with a selection.
HostImage RandomRgb(int32_t mode, int32_t width, int32_t height)
{
    std::mt19937 random(static_cast<uint32_t>(mode * 1000 + width));
    HostImage image;
    image.mode = mode;
    image.width = width;
    image.height = height;
    const size_t samples = size_t(width) * height * 3;
    if (HostImage::SampleBytesOfMode(mode) == 2) {
        image.pixels16.resize(samples);
        for (uint16_t& s : image.pixels16)
            s = static_cast<uint16_t>(random());
    } else {
        image.pixels8.resize(samples);
        for (uint8_t& s : image.pixels8)
            s = static_cast<uint8_t>(random());
    }
    image.selection.resize(size_t(width) * height);
    for (uint8_t& s : image.selection)
        s = static_cast<uint8_t>(random());
    return image;
}

// Every document row as the host holds it (host range).
std::vector<std::vector<uint8_t>> DocumentRows(const PSEmulator& host)
{
    const PSEmulator::DocumentInfo& info = host.Document();
    const size_t rowBytes = size_t(info.width) * info.planes * info.planeBytes;
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < info.height; ++y)
        rows.emplace_back(host.DocumentRow(y), host.DocumentRow(y) + rowBytes);
    return rows;
}

TEST(SharedOutputRows, ReadsTheSourceUntilWrittenAndNeverWritesIt)
{
    ZarvelPSImageCache source(0, false), output(0, false);
    ASSERT_EQ(source.Create(ZarvelPSImageCache::kModeRGB, 5, 300, 1, 3, 0, 1, 0), 0);
    ASSERT_EQ(output.Create(ZarvelPSImageCache::kModeRGB, 5, 300, 1, 3, 0, 1, 0), 0);
    for (int y = 0; y < 300; ++y) {
        for (int i = 0; i < 15; ++i)
            source.GetData(y)[i] = static_cast<uint8_t>(y + i);
        for (int x = 0; x < 5; ++x)
            source.GetMask(y)[x] = static_cast<uint8_t>(y * 3 + x);
    }
    SharedOutputRows rows;
    rows.Attach(&source, &output, false);
    EXPECT_EQ(rows.Read(299), source.GetData(299));
    EXPECT_EQ(rows.ReadMask(7), source.GetMask(7));

    uint8_t* written = rows.Write(260);  // in the second band
    EXPECT_EQ(written, output.GetData(260));
    EXPECT_FALSE(rows.IsShared(260));
    EXPECT_TRUE(rows.IsShared(259));
    written[4] = 0;
    EXPECT_EQ(rows.Read(260), output.GetData(260));
    EXPECT_EQ(rows.Read(260)[3], static_cast<uint8_t>(260 + 3));  // copied before the write
    EXPECT_EQ(rows.Read(260)[4], 0);
    EXPECT_EQ(rows.ReadMask(260)[2], static_cast<uint8_t>(260 * 3 + 2));
    EXPECT_EQ(source.GetData(260)[4], static_cast<uint8_t>(260 + 4));
    EXPECT_EQ(rows.Write(260), written);
    EXPECT_EQ(written[4], 0);  // a second write keeps the first one's change

    rows.OwnAll();
    for (int y = 0; y < 300; ++y) {
        ASSERT_FALSE(rows.IsShared(y));
        ASSERT_EQ(rows.Read(y)[14], y == 260 ? static_cast<uint8_t>(260 + 14) : static_cast<uint8_t>(y + 14));
        ASSERT_EQ(rows.ReadMask(y)[4], static_cast<uint8_t>(y * 3 + 4));
    }
    EXPECT_EQ(rows.Read(260)[4], 0);

    rows.Attach(&source, &output, true);
    EXPECT_FALSE(rows.IsShared(0));
}

class SharedOutput : public ::testing::TestWithParam<int32_t> {};

// A plug-in writes part of some rows through its out buffer and one sample
// through a channel port: only those samples of the result change, only
// those rows stop being the document's own, and the source stays as read.
TEST_P(SharedOutput, APlugInChangesExactlyTheRowsItWrites)
{
    const int32_t mode = GetParam();
    const bool wide = HostImage::SampleBytesOfMode(mode) == 2;
    const HostImage image = RandomRgb(mode, 40, 600);
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(image), 0);
    const std::vector<std::vector<uint8_t>> read = DocumentRows(host);
    for (int32_t y = 0; y < 600; ++y)
        ASSERT_TRUE(host.ResultRowIsDocumentRow(y));

    FilterRecord& r = host.Record();
    r.outLoPlane = r.outHiPlane = 1;  // green only, columns 10..19, rows 300..302
    r.outRect = VRect{300, 10, 303, 20};
    ASSERT_EQ(r.advanceState(), 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            auto* row = static_cast<uint8_t*>(r.outData) + y * r.outRowBytes;
            if (wide)
                reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(1000 + x);
            else
                row[x] = static_cast<uint8_t>(x ^ 0xA5);
        }
    r.outRect = VRect{};
    ASSERT_EQ(r.advanceState(), 0);
    // Blue of pixel (7, 500) through the channel port.
    const ReadChannelDesc* blue = r.documentInfo->targetCompositeChannels->next->next;
    uint16_t value = wide ? 2222 : 222;
    const int32_t bits = wide ? 16 : 8;
    PixelMemoryDesc memory{&value, bits, bits, 0, bits};
    const VRect one{500, 7, 501, 8};
    ASSERT_EQ(PSChannelPorts::WriteBasePixels(blue->writePort, &one, &memory), 0);

    for (int32_t y = 0; y < 600; ++y) {
        const bool written = (y >= 300 && y < 303) || y == 500;
        ASSERT_EQ(host.ResultRowIsDocumentRow(y), !written) << y;
    }
    EXPECT_EQ(DocumentRows(host), read);  // the source as it was read

    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.selection, image.selection);
    const size_t samples = size_t(40) * 600 * 3;
    for (size_t i = 0; i < samples; ++i) {
        const int32_t y = static_cast<int32_t>(i / 120), x = static_cast<int32_t>(i % 120 / 3),
                      c = static_cast<int32_t>(i % 3);
        const uint16_t before = wide ? image.pixels16[i] : image.pixels8[i];
        const uint16_t after = wide ? result.pixels16[i] : result.pixels8[i];
        if (y >= 300 && y < 303 && c == 1 && x >= 10 && x < 20)
            ASSERT_EQ(after, wide ? FileSampleFromHost(static_cast<uint16_t>(1000 + x - 10))
                                  : static_cast<uint16_t>((x - 10) ^ 0xA5));
        else if (y == 500 && x == 7 && c == 2)
            ASSERT_EQ(after, wide ? FileSampleFromHost(2222) : 222);
        else if (wide)  // the host's range drops the low bit: the host's own round trip
            ASSERT_EQ(after, FileSampleFromHost(HostSampleFromFile(before))) << y << " " << x << " " << c;
        else
            ASSERT_EQ(after, before) << y << " " << x << " " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(EightAndSixteenBits, SharedOutput, ::testing::Values(kImageModeRGB, kImageModeRGB48));

}  // namespace
