#include <gtest/gtest.h>

#include <vector>

#include "ImageIO/TiffExif.h"

namespace {

// Little-endian EXIF block: IFD0 at 8 with XResolution, YResolution
// (rationals at 62 and 70), ResolutionUnit and the EXIF pointer (to 78);
// the EXIF directory with PixelXDimension (LONG) and PixelYDimension
// (SHORT).
std::vector<uint8_t> SampleBlock()
{
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0,
                              4, 0,
                              0x1A, 0x01, 5, 0, 1, 0, 0, 0, 62, 0, 0, 0,
                              0x1B, 0x01, 5, 0, 1, 0, 0, 0, 70, 0, 0, 0,
                              0x28, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                              0x69, 0x87, 4, 0, 1, 0, 0, 0, 78, 0, 0, 0,
                              0, 0, 0, 0,
                              0x2C, 0x01, 0, 0, 1, 0, 0, 0,   // 300 / 1
                              0xB8, 0x0B, 0, 0, 10, 0, 0, 0,  // 3000 / 10
                              2, 0,
                              0x02, 0xA0, 4, 0, 1, 0, 0, 0, 100, 0, 0, 0,
                              0x03, 0xA0, 3, 0, 1, 0, 0, 0, 50, 0, 0, 0,
                              0, 0, 0, 0};
    return b;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

TEST(TiffExif, UpdateFollowsTheImagesSizeAndResolution)
{
    std::vector<uint8_t> block = SampleBlock();
    TiffExif::Update(block, 80, 40, 2, 118.5, 59);
    EXPECT_EQ(U32(block, 62), 11850u);
    EXPECT_EQ(U32(block, 66), 100u);
    EXPECT_EQ(U32(block, 70), 59u);
    EXPECT_EQ(U32(block, 74), 1u);
    EXPECT_EQ(block[42], 3);  // per centimetre
    EXPECT_EQ(U32(block, 80 + 8), 80u);
    EXPECT_EQ(block[80 + 12 + 8], 40);
}

TEST(TiffExif, AnUnchangedImageLeavesTheBlockByteForByte)
{
    std::vector<uint8_t> block = SampleBlock();
    TiffExif::Update(block, 100, 50, 1, 300, 300);
    EXPECT_EQ(block, SampleBlock());  // 3000/10 is still 300
}

TEST(TiffExif, DamagedBlocksAreLeftAlone)
{
    std::vector<uint8_t> block = SampleBlock();
    block[55] = 0xF0;  // the EXIF pointer far outside the block
    const std::vector<uint8_t> before = block;
    TiffExif::Update(block, 1, 1, 1, 72, 72);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 78, block.end()),
              std::vector<uint8_t>(before.begin() + 78, before.end()));
    std::vector<uint8_t> cut(block.begin(), block.begin() + 12);
    TiffExif::Update(cut, 1, 1, 1, 72, 72);
    EXPECT_EQ(cut.size(), 12u);
}

TEST(TiffExif, ExtractCopiesTheDirectoryWithItsValues)
{
    // The EXIF directory of the sample, as a file would hold it at 78.
    const std::vector<uint8_t> file = SampleBlock();
    const std::vector<uint8_t> block = TiffExif::Extract(file, 78);
    ASSERT_GE(block.size(), 8u + 2 + 24 + 4);
    EXPECT_EQ(block[8], 2);
    EXPECT_EQ(U32(block, 8 + 2 + 8), 100u);
    EXPECT_TRUE(TiffExif::Extract(file, 5000).empty());
}

}  // namespace
