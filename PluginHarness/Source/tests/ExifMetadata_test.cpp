/*
 * Checks that EXIF blocks pass through unchanged when sound, lose only their unreadable parts when
 * damaged, and come back empty when nothing can be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ImageIO/ExifMetadata.h"
#include "support/ImageFileFixtures.h"

namespace {

// Searches raw bytes, so the text is found wherever the rebuilt block places it.
bool Holds(const std::vector<uint8_t>& block, const std::string& text)
{
    return std::search(block.begin(), block.end(), text.begin(), text.end()) != block.end();
}

TEST(ExifMetadata, ASoundBlockTravelsByteForByte)
{
    for (const std::vector<uint8_t>& block : {TestExif(), TestExifWithSize()})
        EXPECT_EQ(ExifMetadata::Checked(block, "sound.jpg"), block);
}

TEST(ExifMetadata, UnreadableDirectoriesAreDroppedAndWhatReadsIsKept)
{
    const std::vector<uint8_t> broken = TestBrokenExif();
    const std::vector<uint8_t> checked = ExifMetadata::Checked(broken, "broken.jpg");
    ASSERT_FALSE(checked.empty());
    EXPECT_NE(checked, broken);
    EXPECT_TRUE(Holds(checked, "Zarvel"));
    // What is left reads cleanly.
    EXPECT_EQ(ExifMetadata::Checked(checked, "checked.jpg"), checked);
}

TEST(ExifMetadata, ABlockWithNothingReadableIsDropped)
{
    const std::vector<uint8_t> sound = TestExif();
    // Twelve bytes keep the 8-byte TIFF header but cut into the first directory. The block below
    // instead points to a directory at offset 255, far past its own 8 bytes.
    const std::vector<uint8_t> cut(sound.begin(), sound.begin() + 12);
    EXPECT_TRUE(ExifMetadata::Checked(cut, "cut.jpg").empty());
    EXPECT_TRUE(ExifMetadata::Checked(std::vector<uint8_t>{'I', 'I', 42, 0, 0xFF, 0, 0, 0}, "empty.jpg").empty());
}

}  // namespace
