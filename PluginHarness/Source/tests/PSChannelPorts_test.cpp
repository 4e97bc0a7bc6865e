// Channel ports, colour services and DisplayPixels of the emulated host.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "PSChannelPorts.h"
#include "PSColorServices.h"
#include "PSDisplayPixels.h"
#include "PSEmulator.h"
#include "TestProfiles.h"
#include "support/HostTestImages.h"

namespace {

// Checks reading and writing image planes through channel ports, converting colours and samples,
// and drawing a pixel map into a raster, against small inputs with known values. The port tests
// share one fixture, whose SetUp loads an image 200 columns wide and 100 rows high before a test
// body asks for a port. Ports come from the channel list in the host's document record and go to
// PSChannelPorts with a rectangle and a memory description. Expected samples follow from the
// image: red holds the column, green the row and blue a constant 7.
class ChannelPorts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(host.LoadImage(Rgb8(200, 100)), 0); }

    // Walks the linked channel list plane steps from its head, so 0, 1 and 2 give red, green and
    // blue. The walk does not test for the end of the list, so plane must stay below the channel
    // count.
    PIChannelPort ReadPort(int plane)
    {
        const ReadChannelDesc* c = host.Record().documentInfo->targetCompositeChannels;
        for (int i = 0; i < plane; ++i)
            c = c->next;
        return c->port;
    }
    // The write port sits on the same list node as the read port but leads to separate pixels:
    // what is written through it does not show up through ReadPort.
    PIChannelPort WritePort(int plane)
    {
        const ReadChannelDesc* c = host.Record().documentInfo->targetCompositeChannels;
        for (int i = 0; i < plane; ++i)
            c = c->next;
        return c->writePort;
    }

    PSEmulator host;
};

// Describes bytes as one packed 8-bit plane, with rows width * 8 bits apart and pixels 8 bits
// apart. The description points into the vector, which must outlive it and must not be resized
// meanwhile.
PixelMemoryDesc Memory(std::vector<uint8_t>& bytes, int32_t width)
{
    return PixelMemoryDesc{bytes.data(), width * 8, 8, 0, 8};
}

TEST_F(ChannelPorts, ScaledReadMapsDestinationToSource)
{
    // Source (0, 0, 100, 200) onto destination (0, 0, 50, 100).
    const PSScaling scaling{VRect{0, 0, 100, 200}, VRect{0, 0, 50, 100}};
    const VRect write{0, 0, 50, 100};
    // Red answers with the source column and green with the source row, so the two buffers
    // together show both axes of the mapping.
    std::vector<uint8_t> red(50 * 100), green(50 * 100);
    PixelMemoryDesc memory = Memory(red, 100);
    VRect wrote{};
    ASSERT_EQ(PSChannelPorts::ReadPixels(ReadPort(0), &scaling, &write, &memory, &wrote), 0);
    memory = Memory(green, 100);
    ASSERT_EQ(PSChannelPorts::ReadPixels(ReadPort(1), &scaling, &write, &memory, &wrote), 0);
    EXPECT_EQ(wrote, write);
    EXPECT_EQ(red[10 * 100 + 20], 40);   // destination (10, 20) reads source (20, 40)
    EXPECT_EQ(green[10 * 100 + 20], 20);
}

TEST_F(ChannelPorts, EnlargingNeverReadsPastTheSource)
{
    // Source (0, 0, 100, 200) onto twice its size: the last destination row
    // rounds to source row 100, one past the image; it is held at row 99.
    const PSScaling scaling{VRect{0, 0, 100, 200}, VRect{0, 0, 200, 400}};
    const VRect write{0, 0, 200, 400};
    // Row numbers end at 99, so a pixel still holding 0xEE (238) would show that it was not
    // written.
    std::vector<uint8_t> green(200 * 400, 0xEE);
    PixelMemoryDesc memory = Memory(green, 400);
    VRect wrote{};
    ASSERT_EQ(PSChannelPorts::ReadPixels(ReadPort(1), &scaling, &write, &memory, &wrote), 0);
    EXPECT_EQ(wrote, write);
    // Column 399 overshoots in the same way as the row: 199.5 rounds to 200, one past the last
    // column, so this corner needs the hold on both axes.
    EXPECT_EQ(green[199 * 400 + 399], 99);
    EXPECT_EQ(green[0], 0);
}

TEST_F(ChannelPorts, EmptyScalingRectanglesAreRefused)
{
    const VRect write{0, 0, 10, 10};
    std::vector<uint8_t> bytes(100);
    PixelMemoryDesc memory = Memory(bytes, 10);
    // Top and bottom are both 5, so there are no rows although the rectangle is 45 columns wide:
    // one empty axis is enough for a refusal.
    const PSScaling emptyDestination{VRect{0, 0, 100, 200}, VRect{5, 5, 5, 50}};
    EXPECT_EQ(PSChannelPorts::ReadPixels(ReadPort(0), &emptyDestination, &write, &memory, nullptr), kParamErr);
    const PSScaling emptySource{VRect{0, 0, 0, 200}, VRect{0, 0, 10, 10}};
    EXPECT_EQ(PSChannelPorts::ReadPixels(ReadPort(0), &emptySource, &write, &memory, nullptr), kParamErr);
}

TEST_F(ChannelPorts, BadPortsAndDescriptionsAnswerParamErr)
{
    const VRect write{0, 0, 10, 10};
    std::vector<uint8_t> bytes(400);
    PixelMemoryDesc memory = Memory(bytes, 10);
    // A port is the address of a ChannelPortRecord, so changing a copy of the blue port's record
    // gives a bad port and leaves the host's own record as it was.
    ChannelPortRecord past = *reinterpret_cast<ChannelPortRecord*>(ReadPort(2));
    past.plane = 3;  // high plane + 1
    EXPECT_EQ(PSChannelPorts::ReadPixels(reinterpret_cast<PIChannelPort>(&past), nullptr, &write, &memory, nullptr),
              kParamErr);
    PixelMemoryDesc odd = memory;
    odd.colBits = 12;
    EXPECT_EQ(PSChannelPorts::ReadPixels(ReadPort(0), nullptr, &write, &odd, nullptr), kParamErr);
    PixelMemoryDesc deep = memory;
    deep.depth = 16;  // not the document's depth
    EXPECT_EQ(PSChannelPorts::ReadPixels(ReadPort(0), nullptr, &write, &deep, nullptr), kParamErr);
    // A null port is not an error: the call answers 0, unlike a port whose plane is out of range.
    EXPECT_EQ(PSChannelPorts::ReadPixels(nullptr, nullptr, &write, &memory, nullptr), 0);
}

TEST_F(ChannelPorts, RectanglesPartlyOutsideTouchOnlyTheOverlap)
{
    // Starts 10 rows and 10 columns before the image's lower right corner, so of the 20 by 20
    // buffer the first 10 rows and columns have a source.
    const VRect write{90, 190, 110, 210};
    std::vector<uint8_t> bytes(20 * 20, 0xEE);
    PixelMemoryDesc memory = Memory(bytes, 20);
    VRect wrote{};
    ASSERT_EQ(PSChannelPorts::ReadPixels(ReadPort(0), nullptr, &write, &memory, &wrote), 0);
    EXPECT_EQ(wrote, (VRect{90, 190, 100, 200}));
    // Buffer pixel (0, 0) stands for row 90, column 190, and red holds the column. Pixel (19, 19)
    // stands for (109, 209), outside the image, and keeps its fill.
    EXPECT_EQ(bytes[0], 190);
    EXPECT_EQ(bytes[19 * 20 + 19], 0xEE);

    std::fill(bytes.begin(), bytes.end(), 77);
    ASSERT_EQ(PSChannelPorts::WriteBasePixels(WritePort(2), &write, &memory), 0);
    PIChannelPort readBack = nullptr;
    // ReadPixels needs a read port, so the written plane is fetched through the one that belongs
    // to this write port.
    ASSERT_EQ(PSChannelPorts::ReadPortForWritePort(&readBack, WritePort(2)), 0);
    std::vector<uint8_t> check(4);
    PixelMemoryDesc checkMemory = Memory(check, 2);
    const VRect corner{98, 198, 100, 200};
    ASSERT_EQ(PSChannelPorts::ReadPixels(readBack, nullptr, &corner, &checkMemory, nullptr), 0);
    EXPECT_EQ(check, (std::vector<uint8_t>{77, 77, 77, 77}));
    // The source the read ports see is untouched.
    ASSERT_EQ(PSChannelPorts::ReadPixels(ReadPort(2), nullptr, &corner, &checkMemory, nullptr), 0);
    EXPECT_EQ(check, (std::vector<uint8_t>{7, 7, 7, 7}));
}

TEST(ColorServices, ConversionRows)
{
    struct Case {
        int16_t from, to;
        std::array<int16_t, 4> in, out;
        OSErr expected;
    };
    // A conversion clears the components its result space does not use: three for grey, the fourth
    // for RGB. Equal spaces and refused conversions leave all four values as they were.
    const Case cases[] = {
        {kColorSpaceRGB, kColorSpaceGray, {255, 255, 255, 9}, {255, 0, 0, 0}, 0},
        {kColorSpaceRGB, kColorSpaceGray, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {kColorSpaceRGB, kColorSpaceGray, {255, 0, 0, 0}, {76, 0, 0, 0}, 0},
        {kColorSpaceRGB, kColorSpaceGray, {0, 255, 0, 0}, {151, 0, 0, 0}, 0},
        {kColorSpaceGray, kColorSpaceRGB, {100, 3, 4, 5}, {100, 100, 100, 0}, 0},
        {kColorSpaceRGB, kColorSpaceRGB, {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        {kColorSpaceRGB, kColorSpaceLab, {1, 2, 3, 4}, {1, 2, 3, 4}, kFilterBadParameters},
        {kColorSpaceRGB, kColorSpaceHSB, {1, 2, 3, 4}, {1, 2, 3, 4}, kFilterBadParameters},
        {kColorSpaceCMYK, kColorSpaceGray, {1, 2, 3, 4}, {1, 2, 3, 4}, kFilterBadParameters},
        // CMYK from 0 (full ink) to 255 (no ink), on the components' low bytes.
        {kColorSpaceRGB, kColorSpaceCMYK, {255, 255, 255, 9}, {255, 255, 255, 255}, 0},
        {kColorSpaceRGB, kColorSpaceCMYK, {0, 0, 0, 0}, {88, 121, 124, 0}, 0},
        {kColorSpaceRGB, kColorSpaceCMYK, {0x1FF, 0, 0, 0}, {255, 23, 0, 255}, 0},
        {kColorSpaceCMYK, kColorSpaceRGB, {0, 0, 0, 255}, {33, 24, 32, 0}, 0},
        {kColorSpaceCMYK, kColorSpaceRGB, {255, 255, 255, 255}, {255, 255, 255, 0}, 0},
    };
    for (const Case& c : cases) {
        ColorServicesInfo info{};
        info.selector = kColorServicesConvertColor;
        info.sourceSpace = c.from;
        info.resultSpace = c.to;
        std::copy(c.in.begin(), c.in.end(), info.colorComponents);
        EXPECT_EQ(PSEmulator::ColorServices(&info), c.expected);
        // The call converts in place, so the result is read from the same array that held the
        // input.
        EXPECT_EQ((std::array<int16_t, 4>{info.colorComponents[0], info.colorComponents[1], info.colorComponents[2],
                                          info.colorComponents[3]}),
                  c.out);
    }
    ColorServicesInfo choose{};
    choose.selector = kColorServicesChooseColor;
    EXPECT_EQ(PSEmulator::ColorServices(&choose), kFilterBadParameters);
}

TEST(ColorServices, SuiteSampleConversions)
{
    const PSColorSpaceSuite1& suite = PSColorServices::Suite();
    // The 16-bit range ends at 32768. 128 * 255 / 32768 is 0.996 and 16448 gives 127.998, so
    // rounding is needed to reach 1 and 128; 40000 lies above the range and is held at 255.
    const uint16_t wide[] = {0, 128, 16448, 32768, 40000};
    uint8_t narrow[5] = {};
    ASSERT_EQ(suite.Convert16to8(wide, narrow, 5), kSPNoError);
    EXPECT_EQ((std::vector<uint8_t>(narrow, narrow + 5)), (std::vector<uint8_t>{0, 1, 128, 255, 255}));
    const uint8_t bytes[] = {0, 128, 255};
    uint16_t back[3] = {};
    ASSERT_EQ(suite.Convert8to16(bytes, back, 3), kSPNoError);
    // 128 * 32768 / 255 is 16448.25, which becomes 16448, the value that gave 128 above.
    EXPECT_EQ((std::vector<uint16_t>(back, back + 3)), (std::vector<uint16_t>{0, 16448, 32768}));
    // Component 0 is alpha and the colour starts at index 1, hence the checks on [1].
    Color8 colours[1] = {{0, 255, 255, 255}};
    Color8 monitor[1] = {};
    ASSERT_EQ(suite.ConvertToMonitorRGB(kColorSpaceRGB, colours, monitor, 1), kSPNoError);
    EXPECT_EQ(monitor[0][1], 255);
    ASSERT_EQ(suite.Convert8(kColorSpaceRGB, kColorSpaceGray, colours, 1), kSPNoError);
    EXPECT_EQ(colours[0][1], 255);
}

// The suite's monitor conversion gets no context: it follows the document
// the host has open, and passes colours unchanged once the host is gone.
TEST(ColorServices, MonitorColoursFollowTheOpenDocumentsProfile)
{
    const PSColorSpaceSuite1& suite = PSColorServices::Suite();
    Color8 colours[1] = {{255, 40, 200, 90}};
    // Sends the same colour through the suite at each call, so a different answer comes from the
    // host that is current at that moment.
    auto monitor = [&] {
        Color8 out[1] = {};
        EXPECT_EQ(suite.ConvertToMonitorRGB(kColorSpaceRGB, colours, out, 1), kSPNoError);
        return std::array<uint8_t, 4>{out[0][0], out[0][1], out[0][2], out[0][3]};
    };
    const std::array<uint8_t, 4> unchanged{255, 40, 200, 90};
    {
        PSEmulator host;
        HostImage wide = Rgb8(4, 4);
        wide.iccProfile = test_profiles::Bytes(test_profiles::Space::kProPhotoLike);
        ASSERT_EQ(host.LoadImage(wide), 0);
        const std::array<uint8_t, 4> shown = monitor();
        EXPECT_EQ(shown[0], 255);  // alpha kept
        // Alpha is equal in both, so the profile must have changed at least one of the three
        // colour components.
        EXPECT_NE(shown, unchanged);

        PSEmulator plain;  // the newest host is the current one
        ASSERT_EQ(plain.LoadImage(Rgb8(4, 4)), 0);
        EXPECT_EQ(monitor(), unchanged);
    }
    EXPECT_EQ(monitor(), unchanged);
}

TEST(DisplayPixels, DrawsGreyAndRefusesLab)
{
    const uint8_t pixels[4] = {0, 100, 200, 255};
    PSPixelMap map{};
    map.bounds = VRect{0, 0, 2, 2};
    map.imageMode = kImageModeGrayScale;
    map.rowBytes = 2;
    map.colBytes = 1;
    // The map takes a non-const pointer. The cast holds only while drawing merely reads the
    // pixels, because writing to a const array is undefined.
    map.baseAddr = const_cast<uint8_t*>(pixels);
    std::vector<uint8_t> rgba(3 * 3 * 4, 0);
    HostRaster raster{rgba.data(), 3, 3, 12};
    PSPlatformContext context{&raster, VRect{0, 0, 3, 3}};
    const VRect source{0, 0, 2, 2};
    // Draws one row down and one column in, so map pixel (r, c) lands at raster (r + 1, c + 1),
    // with 4 bytes a pixel.
    ASSERT_EQ(PSEmulator::DisplayPixels(&map, &source, 1, 1, &context), 0);
    // The three checks look at bytes 0, 1 and 2 of their pixels, as grey must be repeated in red,
    // green and blue. Map pixel (0, 1) holds 100 and lands at raster (1, 2).
    EXPECT_EQ(rgba[(1 * 3 + 1) * 4], 0);
    EXPECT_EQ(rgba[(2 * 3 + 2) * 4 + 1], 255);
    EXPECT_EQ(rgba[(1 * 3 + 2) * 4 + 2], 100);
    EXPECT_EQ(rgba[0], 0);  // outside the drawn area
    map.imageMode = kImageModeLab;
    EXPECT_EQ(PSEmulator::DisplayPixels(&map, &source, 0, 0, &context), -1);
}

}  // namespace
