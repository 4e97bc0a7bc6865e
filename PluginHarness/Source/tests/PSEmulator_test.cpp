// The emulated host's document, filter record and advanceState, driven the
// way a plug-in drives them.

#include <gtest/gtest.h>

#include <array>

#include "PSEmulator.h"
#include "support/HostTestImages.h"
#include "ZarvelPSImageCache.h"

namespace {

// A square document with one value in every sample.
HostImage Uniform(int32_t mode, int32_t side, uint16_t value)
{
    // Only the pixel vector that matches the mode's sample size is filled; the other stays empty.
    // An 8-bit mode takes the low byte of value.
    HostImage image;
    image.mode = mode;
    image.width = image.height = side;
    // One side is widened before the multiplication so that the product is formed in size_t. A 2 x
    // 2 RGB48 document at 3 planes gives 12 samples.
    const size_t samples = size_t(side) * side * HostImage::PlanesOfMode(mode);
    if (HostImage::SampleBytesOfMode(mode) == 2)
        image.pixels16.assign(samples, value);
    else
        image.pixels8.assign(samples, static_cast<uint8_t>(value));
    return image;
}

TEST(PSEmulatorLoad, RefusesWhatTheHostCannotHoldWithAReason)
{
    PSEmulator host;
    // The pixel data is a valid 4 x 4 grey image and only the mode is changed, so the mode alone
    // can cause the refusal. The message has to carry the mode's number for the user to act on.
    HostImage lab = Grey8(4, 4);
    lab.mode = kImageModeLab;
    EXPECT_EQ(host.LoadImage(lab), PSEmulator::kLoadUnsupportedMode);
    EXPECT_NE(host.ErrorMessage().find("mode 9"), std::string::npos);

    // 15 bytes for 16 pixels: the mode is fine here, so the answer is the general failure and not
    // the mode code.
    HostImage shortData = Grey8(4, 4);
    shortData.pixels8.pop_back();
    EXPECT_EQ(host.LoadImage(shortData), PSEmulator::kLoadFailed);

    // Taller than the image memory holds: refused up front, nothing allocated.
    HostImage tall;
    // One row past kMaxRows at width 1 keeps the test cheap. All the bytes are supplied, so a
    // check on the data's length cannot be what refuses it.
    tall.mode = kImageModeGrayScale;
    tall.width = 1;
    tall.height = ZarvelPSImageCache::kMaxRows + 1;
    tall.pixels8.resize(size_t(tall.height));
    EXPECT_EQ(host.LoadImage(tall), PSEmulator::kLoadOutOfMemory);
    EXPECT_NE(host.ErrorMessage().find("32768 rows"), std::string::npos);
    // None of the three loads succeeded, so the host holds no document and there is no result to
    // take.
    HostImage none;
    EXPECT_EQ(host.TakeResult(none), PSEmulator::kLoadFailed);
}

TEST(PSEmulatorRecord, DescribesTheDocument)
{
    PSEmulator host;
    HostImage image = Grey8(30, 20);
    image.hResolution = image.vResolution = 300;
    ASSERT_EQ(host.LoadImage(image), 0);
    const FilterRecord& r = host.Record();
    // VPoint and VRect put the vertical value first: a document 30 wide and 20 high gives {20,
    // 30}, and its rectangle reads top, left, bottom, right.
    EXPECT_EQ(r.imageSize, (VPoint{20, 30}));
    EXPECT_EQ(r.filterRect, (VRect{0, 0, 20, 30}));
    EXPECT_EQ(r.planes, 1);
    // Resolution is a 16.16 fixed-point number, so 300 is stored as 300 * 65536 = 19660800.
    EXPECT_EQ(r.imageHRes, 300 * 65536);
    EXPECT_EQ(r.backColor[0], 255);
    EXPECT_EQ(r.foreColor[0], 0);
    EXPECT_EQ(r.hostSig, kHostSignature);
    EXPECT_EQ(r.depth, 8);
    EXPECT_EQ(r.inputPadding, kPaddingError);
    EXPECT_EQ(r.filterCase, kFilterCaseFlatImageNoSelection);
    // These two are ASSERTs because the lines below follow the pointers; a null must end the test
    // here.
    ASSERT_NE(r.documentInfo, nullptr);
    ASSERT_NE(r.documentInfo->targetCompositeChannels, nullptr);
    EXPECT_EQ(r.documentInfo->targetCompositeChannels->channelType, 4);
    EXPECT_EQ(r.documentInfo->targetCompositeChannels->next, nullptr);
    EXPECT_EQ(r.bigDocumentData->imageSize32, (VPoint{20, 30}));
}

TEST(PSEmulatorRecord, ResolutionUnits)
{
    struct Case {
        int32_t unit;
        double resolution;
        Fixed expected;
    };
    // Unit 1 passes the number through, unit 2 multiplies it by 2.54 (100 becomes 254), and unit 0
    // ignores the given 300 and yields 0x480000, which is 72 in 16.16.
    const Case cases[] = {{1, 300, 300 * 65536}, {2, 100, static_cast<Fixed>(254 * 65536 + 0.5)}, {0, 300, 0x480000}};
    for (const Case& c : cases) {
        PSEmulator host;
        HostImage image = Grey8(2, 2);
        image.resolutionUnit = c.unit;
        image.hResolution = image.vResolution = c.resolution;
        ASSERT_EQ(host.LoadImage(image), 0);
        EXPECT_EQ(host.Record().imageVRes, c.expected) << c.unit;
    }
}

TEST(PSEmulatorRecord, SixteenBitDocumentsHaveNoBackAndForeColour)
{
    PSEmulator host;
    // Every sample is full white, yet backColor stays 0: the colour fields are not filled at this
    // depth, whatever the pixels hold.
    ASSERT_EQ(host.LoadImage(Uniform(kImageModeRGB48, 2, 65535)), 0);
    EXPECT_EQ(host.Record().backColor[0], 0);
    EXPECT_EQ(host.Record().depth, 16);
    EXPECT_EQ(host.Record().documentInfo->targetCompositeChannels->next->channelType, 5);
}

// White and black converted to the document's space: CMYK runs from 0
// (full ink) to 255 (no ink).
TEST(PSEmulatorRecord, CmykDocumentsHaveConvertedBackAndForeColour)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Uniform(kImageModeCMYK, 2, 255)), 0);
    const FilterRecord& r = host.Record();
    // Copying the four bytes into arrays lets one check compare the whole colour and print all of
    // it on failure.
    EXPECT_EQ((std::array<uint8_t, 4>{r.backColor[0], r.backColor[1], r.backColor[2], r.backColor[3]}),
              (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ((std::array<uint8_t, 4>{r.foreColor[0], r.foreColor[1], r.foreColor[2], r.foreColor[3]}),
              (std::array<uint8_t, 4>{88, 121, 124, 0}));
    EXPECT_EQ(r.planes, 4);
}

TEST(PSEmulatorAdvance, InputOutsideTheDocumentIsRefusedWithDefaultPadding)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Grey8(10, 10)), 0);
    // The reference is to the host's own record. A request is made by writing its rectangles and
    // settings there and calling advanceState, which reads them back from the same record.
    FilterRecord& r = host.Record();
    // Rows 5 to 14 and columns 5 to 9 of a 10 x 10 document: the last five rows lie below it.
    r.inRect = VRect{5, 5, 15, 10};
    EXPECT_EQ(r.advanceState(), -3);
    // The same rectangle is asked for again with a fill value, so a refused request must leave the
    // record usable.
    r.inputPadding = 7;
    ASSERT_EQ(r.advanceState(), 0);
    const auto* in = static_cast<const uint8_t*>(r.inData);
    EXPECT_EQ(in[0], 55);                       // document (5, 5)
    EXPECT_EQ(in[9 * r.inRowBytes + 4], 7);     // below the document: padded
}

TEST(PSEmulatorAdvance, InputRate2HoldsEverySecondPixel)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Grey8(16, 10)), 0);
    FilterRecord& r = host.Record();
    r.inputRate = 2 << 16;
    // The rectangle counts sampled pixels, not document pixels: 5 rows by 8 columns at rate 2 span
    // the full 10 x 16 document. Buffer row 3, column 5 is document row 6, column 10, whose value
    // is 106.
    r.inRect = VRect{0, 0, 5, 8};
    ASSERT_EQ(r.advanceState(), 0);
    EXPECT_EQ(r.inRowBytes, 8);
    const auto* in = static_cast<const uint8_t*>(r.inData);
    EXPECT_EQ(in[3 * r.inRowBytes + 5], static_cast<uint8_t>(6 * 16 + 10));
}

TEST(PSEmulatorAdvance, OutputWrittenIsKeptAndSeenAgain)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Grey8(8, 8)), 0);
    FilterRecord& r = host.Record();
    // The buffer starts at the rectangle's corner, so outData[0] is document pixel (2, 2).
    r.outRect = VRect{2, 2, 4, 4};
    ASSERT_EQ(r.advanceState(), 0);
    EXPECT_EQ(r.outColumnBytes, 1);
    static_cast<uint8_t*>(r.outData)[0] = 200;
    // Asking for the next rectangle has to store the previous one first; otherwise the 200 would
    // be missing from the new buffer.
    r.outRect = VRect{0, 0, 8, 8};
    ASSERT_EQ(r.advanceState(), 0);
    EXPECT_EQ(static_cast<const uint8_t*>(r.outData)[2 * 8 + 2], 200);
    r.outRect = VRect{};
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.pixels8[2 * 8 + 2], 200);
    // The neighbour was inside the requested area but not written, so it keeps its document value,
    // 19.
    EXPECT_EQ(result.pixels8[2 * 8 + 3], 2 * 8 + 3);
}

TEST(PSEmulatorAdvance, SixteenBitValuesAbove32768LeaveAs65535)
{
    PSEmulator host;
    HostImage image;
    image.mode = kImageModeGray16;
    image.width = 3;
    image.height = 1;
    image.pixels16 = {65535, 1000, 0};
    ASSERT_EQ(host.LoadImage(image), 0);
    FilterRecord& r = host.Record();
    r.outRect = VRect{0, 0, 1, 3};
    ASSERT_EQ(r.advanceState(), 0);
    auto* out = static_cast<uint16_t*>(r.outData);
    EXPECT_EQ(out[0], 32768);  // the plug-in sees the host's range
    out[1] = 40000;            // past the host's range
    out[2] = 65535;
    // No advanceState follows the writes, so TakeResult itself has to return them, although
    // outRect is already empty. The untouched first sample goes back from 32768 to 65535.
    r.outRect = VRect{};
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.pixels16, (std::vector<uint16_t>{65535, 65535, 65535}));
}

TEST(PSEmulatorAdvance, SelectionMaskReachesThePlugin)
{
    PSEmulator host;
    HostImage image = Grey8(6, 4);
    image.selection.assign(24, 0);
    // One mask byte per pixel, 24 in all, with only row 2, column 3 selected.
    image.selection[2 * 6 + 3] = 255;
    ASSERT_EQ(host.LoadImage(image), 0);
    FilterRecord& r = host.Record();
    EXPECT_TRUE(r.haveMask);
    EXPECT_EQ(r.filterCase, kFilterCaseFlatImageWithSelection);
    // The rectangle starts at column 2 and is four wide, so the selected pixel is byte 1 of the
    // first mask row.
    r.maskRect = VRect{2, 2, 4, 6};
    ASSERT_EQ(r.advanceState(), 0);
    ASSERT_NE(r.maskData, nullptr);
    EXPECT_EQ(r.maskRowBytes, 4);
    EXPECT_EQ(static_cast<const uint8_t*>(r.maskData)[1], 255);
    EXPECT_EQ(static_cast<const uint8_t*>(r.maskData)[0], 0);
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.selection, image.selection);
}

TEST(PSEmulatorAdvance, RequestsBeyondTheHostsSpaceFailWithMemFull)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Grey8(8, 8)), 0);
    FilterRecord& r = host.Record();
    // A fill value rules out the padding refusal, leaving the size as the reason: one grey plane
    // of 40000 x 40000 would take 1.6 billion bytes.
    r.inputPadding = 0;
    r.inRect = VRect{0, 0, 40000, 40000};
    EXPECT_EQ(r.advanceState(), kMemFullErr);
}

TEST(PSEmulatorAdvance, NoEmulatorNoAdvance)
{
    // Both calls are static and find the host for themselves. The hosts of the other tests are
    // locals and gone by now, so there is none to find; a report of 0 still passes through as
    // success.
    EXPECT_EQ(PSEmulator::AdvanceState(), kFilterBadParameters);
    EXPECT_EQ(PSEmulator::ReportError(-128), kFilterCallFailed);
    EXPECT_EQ(PSEmulator::ReportError(0), 0);
}

}  // namespace
