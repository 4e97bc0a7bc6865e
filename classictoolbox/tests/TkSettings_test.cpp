/*
 * Checks the settings record's checksum and its round trip through the "Sett" resource 128. The
 * record is 20 bytes: the sum covers the first 16 as signed values and is stored outside them.
 * Reading and saving both need the resource to exist already.
 */
#include "TkSettings.h"

#include <gtest/gtest.h>

#include "ClassicResources.h"
#include "TkResources.h"

namespace {

TEST(TkSettings, TheChecksumSumsSignedBytes)
{
    struct Case {
        uint8_t fill;
        // Signed sums wrapped to 32 bits: 16 times -128 is -2048, or 0xFFFFF800, and 16 times -1
        // is -16, or 0xFFFFFFF0.
        uint32_t expected;
    } cases[] = {{0x80, 0xFFFFF800u}, {0x01, 16u}, {0x00, 0u}, {0xFF, 0xFFFFFFF0u}};
    for (const auto& c : cases) {
        TbSettingsRec settings;
        std::fill(settings.bytes.begin(), settings.bytes.begin() + 16, c.fill);
        EXPECT_EQ(CalculateSettingsChecksum(&settings), c.expected) << int(c.fill);
        // A record with a non-zero sum must not verify before its checksum is set. The all-zero
        // row is exempt because its sum may already match.
        EXPECT_FALSE(VerifySettingsChecksum(&settings) && c.expected != 0);
        SetChecksum(&settings);
        EXPECT_TRUE(VerifySettingsChecksum(&settings));
        EXPECT_EQ(settings.storedChecksum(), c.expected);
    }
}

TEST(TkSettings, ReadsAndSavesTheCurrentResourceFile)
{
    ClassicResources resources;
    TbSettingsRec settings;
    EXPECT_EQ(GetToolboxSettings(&settings), kTkResourceNotFound);
    settings.setMinimumProductVersion(300);
    EXPECT_EQ(SaveToolboxSettings(&settings), kTkResourceNotFound);  // only a resource the file has

    resources.write("Sett", 128, std::vector<uint8_t>(20, 0));
    ASSERT_EQ(GetToolboxSettings(&settings), 0);
    EXPECT_EQ(settings.minimumProductVersion(), 0);
    settings.setMinimumProductVersion(300);
    SetChecksum(&settings);
    ASSERT_EQ(SaveToolboxSettings(&settings), 0);
    TbSettingsRec reread;
    ASSERT_EQ(GetToolboxSettings(&reread), 0);
    // Compares all the bytes, so the checksum must survive the round trip as well.
    EXPECT_EQ(reread.bytes, settings.bytes);
    // 300 is 0x012C, with the high byte at offset 14.
    EXPECT_EQ(reread.bytes[14], 0x01);  // 300 big-endian
    EXPECT_EQ(reread.bytes[15], 0x2C);

    resources.write("Sett", 128, std::vector<uint8_t>(19, 0));  // cut short
    EXPECT_EQ(GetToolboxSettings(&settings), kTkResourceNotFound);
}

} // namespace
