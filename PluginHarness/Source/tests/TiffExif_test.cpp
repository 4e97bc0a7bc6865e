/*
 * Runs TiffExif::Update on a small EXIF block and checks, at fixed byte offsets, which sizes and
 * resolutions it rewrites and which bytes it must leave as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ImageIO/TiffExif.h"
#include "support/ImageFileFixtures.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

TEST(TiffExif, UpdateFollowsTheImagesSizeAndResolution)
{
    std::vector<uint8_t> block = TestExifWithSize();
    TiffExif::Update(block, 80, 40, 2, 118.5, 59);
    EXPECT_EQ(U32(block, 62), 11850u);
    EXPECT_EQ(U32(block, 66), 100u);
    EXPECT_EQ(U32(block, 70), 59u);
    EXPECT_EQ(U32(block, 74), 1u);
    EXPECT_EQ(block[42], 3);  // per centimetre
    // A TIFF directory entry is 12 bytes with its value at offset 8, so these two lines read the
    // values of neighbouring entries.
    EXPECT_EQ(U32(block, 80 + 8), 80u);
    EXPECT_EQ(block[80 + 12 + 8], 40);
}

TEST(TiffExif, AnUnchangedImageLeavesTheBlockByteForByte)
{
    std::vector<uint8_t> block = TestExifWithSize();
    TiffExif::Update(block, 100, 50, 1, 300, 300);
    EXPECT_EQ(block, TestExifWithSize());  // 3000/10 is still 300
}

TEST(TiffExif, DamagedBlocksAreLeftAlone)
{
    std::vector<uint8_t> block = TestExifWithSize();
    block[55] = 0xF0;  // the EXIF pointer far outside the block
    const std::vector<uint8_t> before = block;
    TiffExif::Update(block, 1, 1, 1, 72, 72);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 78, block.end()),
              std::vector<uint8_t>(before.begin() + 78, before.end()));
    // The TIFF header alone takes 8 bytes, so 12 cannot hold even one directory entry.
    std::vector<uint8_t> cut(block.begin(), block.begin() + 12);
    TiffExif::Update(cut, 1, 1, 1, 72, 72);
    EXPECT_EQ(cut.size(), 12u);
}

}  // namespace
