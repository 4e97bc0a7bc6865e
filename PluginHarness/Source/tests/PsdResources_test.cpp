/*
 * Builds small Photoshop resource sections byte by byte and checks how blocks in them are found,
 * refused, replaced and appended. A block is a signature, an id, a name, a size and data, and the
 * next one starts only after the name and data are padded to even lengths. A reader that misses a
 * padding byte therefore loses every block behind it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ImageIO/PsdResources.h"

namespace {

// One resource block: signature, id, empty name, size and padded data.
void AddResource(std::vector<uint8_t>& section, uint16_t id, const std::vector<uint8_t>& data)
{
    // The id is big-endian, so 1000 is written as 0x03 0xE8. The last two zeros are the empty
    // name: its length byte and one byte of padding.
    const uint8_t head[] = {'8', 'B', 'I', 'M', static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0, 0};
    section.insert(section.end(), head, head + 8);
    // The size counts the data without its padding: three bytes are stored as size 3 but take up
    // four.
    const uint32_t size = static_cast<uint32_t>(data.size());
    const uint8_t sizeBytes[] = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                                 static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    section.insert(section.end(), sizeBytes, sizeBytes + 4);
    section.insert(section.end(), data.begin(), data.end());
    if (data.size() % 2)
        section.push_back(0);
}

TEST(PsdResources, ProfileAfterAnOddLengthResourceIsFound)
{
    std::vector<uint8_t> section;
    // This block takes 8 + 4 + 3 bytes and one of padding, so the profile starts at offset 16, not
    // 15.
    AddResource(section, 1000, {1, 2, 3});
    AddResource(section, PsdResources::kICCProfile, {9, 8, 7, 6, 5});
    ASSERT_TRUE(PsdResources::IsWellFormed(section));
    const auto icc = PsdResources::Find(section, PsdResources::kICCProfile);
    ASSERT_TRUE(icc.has_value());
    EXPECT_EQ(std::vector<uint8_t>(icc->begin(), icc->end()), (std::vector<uint8_t>{9, 8, 7, 6, 5}));
}

TEST(PsdResources, NamedResourcesArePaddedWithTheirLengthByte)
{
    // The name takes four bytes: its length 2, the letters a and b, and a zero. Size 1, the byte
    // 0x42 and its padding follow, which makes 16 bytes.
    std::vector<uint8_t> section = {'8', 'B', 'I', 'M', 0x03, 0xE8, 2, 'a', 'b', 0, 0, 0, 0, 1, 0x42, 0};
    AddResource(section, PsdResources::kICCProfile, {1});
    const auto icc = PsdResources::Find(section, PsdResources::kICCProfile);
    ASSERT_TRUE(icc.has_value());
    EXPECT_EQ((*icc)[0], 1);
}

TEST(PsdResources, BlocksRunningPastTheSectionAreRefused)
{
    std::vector<uint8_t> section;
    AddResource(section, 1000, {1, 2, 3, 4});
    // Byte 11 is the lowest byte of the size, after the 8-byte head.
    section[11] = 200;  // data size far beyond the section
    EXPECT_FALSE(PsdResources::IsWellFormed(section));
    EXPECT_FALSE(PsdResources::Find(section, 1000).has_value());
    // This section ends in the middle of the id.
    std::vector<uint8_t> cut = {'8', 'B', 'I', 'M', 0x03};
    EXPECT_FALSE(PsdResources::IsWellFormed(cut));
}

TEST(PsdResources, ReplaceKeepsTheOtherResourcesInOrder)
{
    std::vector<uint8_t> section;
    AddResource(section, 1000, {1, 2, 3});
    AddResource(section, PsdResources::kICCProfile, {4});
    AddResource(section, 1058, {5, 6});
    // The new profile is two bytes longer once padded, so block 1058 moves and must still be found
    // behind it.
    const std::vector<uint8_t> replaced = PsdResources::Replace(section, PsdResources::kICCProfile, std::vector<uint8_t>{7, 7, 7});
    ASSERT_TRUE(PsdResources::IsWellFormed(replaced));
    EXPECT_EQ(PsdResources::Find(replaced, PsdResources::kICCProfile)->size(), 3u);
    EXPECT_EQ((*PsdResources::Find(replaced, 1058))[1], 6);
    EXPECT_EQ((*PsdResources::Find(replaced, 1000))[2], 3);
    // The section has no resolution block, so Replace adds one. The two resolutions differ so that
    // swapping them would show.
    const std::vector<uint8_t> appended = PsdResources::Replace(section, PsdResources::kResolutionInfo,
                                                                PsdResources::ResolutionInfo(300, 150));
    double h = 0, v = 0;
    ASSERT_TRUE(PsdResources::ReadResolution(*PsdResources::Find(appended, PsdResources::kResolutionInfo), h, v));
    EXPECT_DOUBLE_EQ(h, 300);
    EXPECT_DOUBLE_EQ(v, 150);
}

}  // namespace
