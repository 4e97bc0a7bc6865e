/*
 * Pins how version texts become three numbers and how those compare. Dotted texts and feed texts
 * have separate readers, but both yield the same type, so a feed's version can be compared
 * directly with a program's own.
 */
#include "ZVTVersion.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* text;
    ZVTVersion expected;
};

TEST(ZVTVersion, ReadsTheFirstThreeDottedNumbers)
{
    // Missing numbers count as 0, a fourth is dropped, a part that starts with no digit reads as
    // 0, and letters after digits are ignored.
    const VersionCase cases[] = {
        {"3.0.1", {3, 0, 1}}, {"3.1", {3, 1, 0}},   {"3.2.1.7", {3, 2, 1}}, {"3.10", {3, 10, 0}},
        {"12", {12, 0, 0}},   {"", {0, 0, 0}},      {"x.1", {0, 1, 0}},     {"3.1beta", {3, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZVTVersion::FromDotted(c.text), c.expected) << c.text;
}

TEST(ZVTVersion, ReadsFeedNumbersOnTheThreeDigitScaleOrDotted)
{
    // Without dots each digit is one number, so 312 is 3.1.2; a number of 10 or more needs the
    // dotted form.
    const VersionCase cases[] = {
        {"312", {3, 1, 2}}, {"3.10.0", {3, 10, 0}}, {"", {0, 0, 0}}, {"abc", {0, 0, 0}}, {"300x", {3, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZVTVersion::FromFeed(c.text), c.expected) << c.text;
}

// One ordering rule for every caller: number by number.
TEST(ZVTVersion, ComparesNumberByNumber)
{
    EXPECT_GT(ZVTVersion::FromDotted("3.10"), ZVTVersion::FromDotted("3.9"));
    // Folded into one number (100 a + 10 b + c) these pairs would be equal.
    EXPECT_LT(ZVTVersion::FromDotted("3.10"), ZVTVersion::FromDotted("4.0"));
    // Folded, 3.1.10 would be 300 + 10 + 10 = 320, the same as 3.2.
    EXPECT_LT(ZVTVersion::FromDotted("3.1.10"), ZVTVersion::FromDotted("3.2"));
    EXPECT_LT(ZVTVersion::FromDotted("3.0.10"), ZVTVersion::FromDotted("3.1.0"));
    EXPECT_EQ(ZVTVersion::FromDotted("3.1.2"), ZVTVersion::FromFeed("312"));
    // 399 reads as 3.9.9, and 10 is above 9 in the second place.
    EXPECT_GT(ZVTVersion::FromFeed("3.10.0"), ZVTVersion::FromFeed("399"));
    EXPECT_TRUE(ZVTVersion::FromDotted("0.0").isZero());
    EXPECT_FALSE(ZVTVersion::FromDotted("0.0.1").isZero());
}

} // namespace
