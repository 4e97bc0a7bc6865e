/*
 * Checks how wizard settings are stored as a property list and read back. Save and Load are static
 * and share no state, so each test passes text in and compares the whole structure that comes out.
 * The helpers assemble a complete document from single elements, and a test varies one element to
 * reach a clamp, a byte conversion or a failure.
 */
#include "KVWizardData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

std::string Int(const char* key, const std::string& value)
{
    return std::string("<key>") + key + "</key><integer>" + value + "</integer>";
}

std::string AllKeys(const std::string& opacity = Int("DravikOpacity", "50"), const std::string& sharpness = "100",
                    const std::string& type = "71")
{
    // The opacity is passed as a whole element, not as a number, so that a test can leave it out
    // or give it another type.
    return Int("kWizardBrightnessKey", "-20") + Int("kWizardColorAmountKey", "15") +
           Int("kWizardSharpnessAmountKey", sharpness) + Int("kWizardColorTypeKey", type) +
           Int("kWizardRDiffKey", "-3") + Int("kWizardGDiffKey", "252") + Int("kWizardBDiffKey", "5") + opacity;
}

TEST(WizardData, RoundTripsEveryStoredField)
{
    const tagWizardData data{-30, 25, 'Y', -100, 100, 7, 300, 90, 1, {}};
    std::string xml;
    ASSERT_EQ(KVWizardData::Save(data, xml), 0);
    tagWizardData back;
    // The field is not stored; starting at 1 shows that Load itself sets it to 0.
    back.bypassColorMaps = 1;
    ASSERT_EQ(KVWizardData::Load(xml, back), 0);
    tagWizardData expected = data;
    expected.bypassColorMaps = 0;
    EXPECT_EQ(back, expected);
}

TEST(WizardData, BytesKeepTheirLowEightBits)
{
    tagWizardData back;
    ASSERT_EQ(KVWizardData::Load(Plist(AllKeys()), back), 0);
    EXPECT_EQ(back.gDiff, -4);  // 252 is -4 as a byte
    // 71 is the character code of 'G'.
    EXPECT_EQ(back.colorType, 'G');
    EXPECT_EQ(back.brightness, -20);
    EXPECT_EQ(back.dravikOpacity, 50);
}

TEST(WizardData, FieldsOutsideTheirRangesAreClamped)
{
    tagWizardData back;
    ASSERT_EQ(KVWizardData::Load(Plist(AllKeys(Int("DravikOpacity", "250"), "5000", "81")), back), 0);
    // The values read were 250 and 5000, and Load still reports success.
    EXPECT_EQ(back.dravikOpacity, 100);
    EXPECT_EQ(back.sharpnessAmount, 300);
    EXPECT_EQ(back.colorType, 0) << "'Q' names no colour";
}

TEST(WizardData, MalformedDataFailsAndLeavesTheTargetAlone)
{
    const tagWizardData kept{1, 2, 'R', 3, 4, 5, 6, 7, 0, {}};
    const std::string cases[] = {
        Plist(AllKeys("")),  // without "DravikOpacity"
        Plist(AllKeys("<key>DravikOpacity</key><real>50.0</real>")),
        Plist(AllKeys("<key>DravikOpacity</key><string>50</string>")),
        "<plist><array/></plist>",
        "not xml",
    };
    for (const std::string& bytes : cases) {
        // Each case starts from a fresh copy, so a partial write by Load would show in the
        // comparison.
        tagWizardData target = kept;
        EXPECT_EQ(KVWizardData::Load(bytes, target), KVWizardData::kMalformed) << bytes;
        EXPECT_EQ(target, kept);
    }
}

} // namespace
