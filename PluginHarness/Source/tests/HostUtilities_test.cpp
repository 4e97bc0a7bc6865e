/*
 * Pins down the host's small helpers with tables of inputs and expected answers: rounding
 * division, rectangles and points, flag bits, memory routines and length-prefixed strings. The
 * cases sit on the edges where such helpers tend to differ, such as negative numbers, touching
 * rectangles, coordinates beyond 16 bits and full strings. Apart from the alert level, which is a
 * global and is put back, the tests share no state.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "HostUtilities.h"

using namespace HostUtilities;

TEST(HostUtilities, LowerAndRaiseRoundTowardsTheirSide)
{
    struct Case {
        int32_t a, n, lower, raise;
    };
    // C++ division rounds towards 0, so negative values need care: -5 / 4 is -1 in C++, while
    // Lower must give -2 and Raise -1.
    const Case cases[] = {{-1, 4, -1, 0}, {5, 4, 1, 2}, {8, 4, 2, 2}, {-8, 4, -2, -2}, {0, 3, 0, 0}, {-5, 4, -2, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Lower(c.a, c.n), c.lower) << c.a << "/" << c.n;
        EXPECT_EQ(Raise(c.a, c.n), c.raise) << c.a << "/" << c.n;
    }
    // The order is top, left, bottom, right, and each side is rounded up by itself: 601 / 2
    // becomes 301 and 301 / 2 becomes 151.
    EXPECT_EQ(RaiseRect(VRect{1, 2, 601, 301}, 2), (VRect{1, 1, 301, 151}));
}

TEST(HostUtilities, SectRectOfTouchingRectanglesIsEmpty)
{
    VRect out{1, 1, 1, 1};
    // Bottom and right are not part of a rectangle, so two that share the edge at 10 have no row
    // in common. out starts as ones to show that it is cleared.
    EXPECT_FALSE(SectRect(VRect{0, 0, 10, 10}, VRect{10, 0, 20, 10}, out));
    EXPECT_EQ(out, (VRect{0, 0, 0, 0}));
    EXPECT_TRUE(SectRect(VRect{0, 0, 10, 10}, VRect{5, -5, 20, 7}, out));
    // The larger top and left with the smaller bottom and right: 5, 0, 10, 7.
    EXPECT_EQ(out, (VRect{5, 0, 10, 7}));
    // 32-bit coordinates do not wrap.
    EXPECT_TRUE(SectRect(VRect{0, 0, 10, 70000}, VRect{0, 40000, 10, 80000}, out));
    EXPECT_EQ(out.right - out.left, 30000);
}

TEST(HostUtilities, FitAndCenter)
{
    VRect r{0, 0, 100, 200};
    FitRect(r, VRect{0, 0, 100, 100});
    // 100 high and 200 wide is halved to 50 by 100 to fit the width, then centred: (100 - 50) / 2
    // = 25 from the top.
    EXPECT_EQ(r, (VRect{25, 0, 75, 100}));
    VRect empty{5, 5, 5, 9};
    FitRect(empty, VRect{0, 0, 100, 100});
    // A rectangle without height has no proportions to keep and is left as it is.
    EXPECT_EQ(empty, (VRect{5, 5, 5, 9}));
    VRect c{0, 0, 10, 10};
    CenterRect(c, VRect{0, 0, 21, 31});
    // Odd remainders round down: (21 - 10) / 2 gives 5 and (31 - 10) / 2 gives 10.
    EXPECT_EQ(c, (VRect{5, 10, 15, 20}));
    EXPECT_TRUE(RectInRect(VRect{0, 0, 5, 5}, VRect{0, 0, 5, 5}));
    EXPECT_FALSE(RectInRect(VRect{0, 0, 6, 5}, VRect{0, 0, 5, 5}));
}

TEST(HostUtilities, NumbersAndFlags)
{
    EXPECT_EQ(Long2Fixed(72), 0x480000);
    // The low half is taken as 16 bits without its sign. Were -1 widened with its sign, it would
    // overwrite the 1 in the high half.
    EXPECT_EQ(MakeLong(1, -1), 0x1FFFF);
    uint32_t flags = 0xF0;
    // 0xF0 without 0x30 leaves 0xC0, and setting 0x03 then gives 0xC3.
    SetFlagBit(flags, 0x30, false);
    EXPECT_EQ(flags, 0xC0u);
    SetFlagBit(flags, 0x03, true);
    EXPECT_TRUE(GetFlagBit(flags, 0x01));
    EXPECT_FALSE(GetFlagBit(flags, 0x30));
    EXPECT_THROW(ThrowOSErr(-108), HostStatus);
    EXPECT_NO_THROW(ThrowOSErr(0));
    EXPECT_THROW(ThrowNil(nullptr, -108), HostStatus);
}

TEST(HostUtilities, RectangleSumsAndDifferences)
{
    struct Case {
        VRect a, b, sum, difference;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {10, 20, 30, 40}, {11, 22, 33, 44}, {-9, -18, -27, -36}},
        {{0, 0, 0, 0}, {-5, 7, -5, 7}, {-5, 7, -5, 7}, {5, -7, 5, -7}},
        {{40000, 0, 70000, 5}, {40000, 0, 1, 0}, {80000, 0, 70001, 5}, {0, 0, 69999, 5}},
    };
    for (const Case& c : cases) {
        VRect out{};
        AddRect(c.a, c.b, out);
        EXPECT_EQ(out, c.sum);
        SubRect(c.a, c.b, out);
        EXPECT_EQ(out, c.difference);
    }
}

TEST(HostUtilities, NearnessOfPointsAndLines)
{
    struct PointCase {
        VPoint a, b;
        int32_t factor, tolerance;
        bool near;
    };
    // t is the larger of factor and tolerance; the window is (-t, t].
    const PointCase points[] = {
        {{10, 10}, {10, 10}, 1, 0, true},  {{10, 10}, {12, 10}, 1, 2, true},  {{10, 10}, {8, 10}, 1, 2, false},
        {{10, 10}, {9, 9}, 1, 2, true},    {{10, 10}, {13, 10}, 1, 2, false}, {{10, 10}, {11, 10}, 3, 0, true},
        {{10, 10}, {12, 10}, 3, 4, false}, {{0, 0}, {0, -1}, 2, 2, false},
    };
    for (const PointCase& c : points)
        EXPECT_EQ(NearThePoint(c.a, c.b, c.factor, c.tolerance), c.near)
            << c.b.v << "," << c.b.h << " f" << c.factor << " t" << c.tolerance;

    struct LineCase {
        VPoint p, a, b;
        int32_t factor, tolerance;
        bool near;
    };
    // The reach applies beside the segment and beyond its ends alike: 12 is 2 past the end at 10
    // and still near, 14 is not. A segment of one point has no direction, so the distance to that
    // point decides: (3, 5) is 2 away with a tolerance of 1.
    const LineCase lines[] = {
        {{5, 2}, {0, 0}, {10, 0}, 1, 2, true},   // beside the middle
        {{5, 3}, {0, 0}, {10, 0}, 1, 2, false},  // too far off
        {{12, 0}, {0, 0}, {10, 0}, 1, 2, true},  // past the end, within reach
        {{14, 0}, {0, 0}, {10, 0}, 1, 2, false}, // past the end, out of reach
        {{5, 5}, {0, 0}, {10, 10}, 1, 1, true},  // on a diagonal
        {{3, 3}, {3, 3}, {3, 3}, 1, 0, true},    // a segment of one point
        {{3, 5}, {3, 3}, {3, 3}, 1, 1, false},
    };
    for (const LineCase& c : lines)
        EXPECT_EQ(NearTheLine(c.p, c.a, c.b, c.factor, c.tolerance), c.near) << c.p.v << "," << c.p.h;
}

TEST(HostUtilities, MemoryRoutines)
{
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SetMemory(block + 2, 0xAB, 3);
    // The bytes on both sides of the filled range, 1 and 5, are checked for a write that starts
    // early or runs on.
    EXPECT_EQ(block[1], 2);
    EXPECT_EQ(block[2], 0xAB);
    EXPECT_EQ(block[4], 0xAB);
    EXPECT_EQ(block[5], 6);
    ClearMemory(block, 2);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 0xAB);
    ClearMemory(nullptr, 0);

    struct Case {
        const char* a;
        const char* b;
        size_t count;
        int difference;
    };
    // The result is the difference of the first unequal bytes and not just its sign: 'c' - 'z' is
    // 99 - 122 = -23. Bytes count as unsigned, so 0xFF against 0x01 gives 254 and not -2.
    const Case cases[] = {
        {"abc", "abc", 3, 0}, {"abd", "abc", 3, 1},     {"abc", "abz", 3, -23},
        {"abc", "abz", 2, 0}, {"\xff", "\x01", 1, 254}, {"", "", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareMemory(c.a, c.b, c.count), c.difference) << c.a << " " << c.b;
}

TEST(HostUtilities, LengthPrefixedStrings)
{
    const auto make = [](const std::string& text) {
        std::array<uint8_t, 256> s{};
        // The length sits in one byte, so text may have at most 255 characters, which also just
        // fills the array.
        s[0] = static_cast<uint8_t>(text.size());
        std::memcpy(s.data() + 1, text.data(), text.size());
        return s;
    };
    const auto text = [](const std::array<uint8_t, 256>& s) {
        return std::string(reinterpret_cast<const char*>(s.data() + 1), s[0]);
    };
    std::array<uint8_t, 256> target{};
    target.fill(0xEE);
    CopyString(make("kalvane").data(), target.data());
    EXPECT_EQ(text(target), "kalvane");
    EXPECT_EQ(target[8], 0xEE); // nothing past the characters

    struct Case {
        std::string a, b, joined;
    };
    // The joined string stops at 255 characters: after 250 there is room for 5 of the 9, and after
    // 255 for none.
    const Case cases[] = {
        {"tone", "curve", "tonecurve"},
        {"", "x", "x"},
        {"x", "", "x"},
        {std::string(250, 'a'), "bcdefghij", std::string(250, 'a') + "bcdef"},
        {std::string(255, 'a'), "b", std::string(255, 'a')},
    };
    for (const Case& c : cases) {
        ConcatStrings(make(c.a).data(), make(c.b).data(), target.data());
        EXPECT_EQ(text(target), c.joined);
    }
    // The target may be the first source.
    auto same = make("ab");
    // Works only if the first length is read before it is overwritten, as the joined length 4 goes
    // into the byte that held 2.
    ConcatStrings(same.data(), make("cd").data(), same.data());
    EXPECT_EQ(text(same), "abcd");
}

TEST(HostUtilities, AlertLevelColoursAndUnimplementedAnswers)
{
    const int16_t before = gAlertLevel;
    SetAlertLevel(3);
    EXPECT_EQ(gAlertLevel, 3);
    SetAlertLevel(before);

    struct Case {
        std::array<uint8_t, 6> stored;
        RGBColor colour;
    };
    // Each colour is stored with its high byte first, so 0x12, 0x34 must read as 0x1234 whatever
    // the machine's own order.
    const Case cases[] = {
        {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {0x1234, 0x5678, 0x9ABC}},
        {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x01}, {0xFFFF, 0x0000, 0x8001}},
    };
    for (const Case& c : cases) {
        RGBColor stored{};
        // Copied as raw bytes to keep the stored order. RGBColor must be no larger than the 6
        // bytes of the array.
        std::memcpy(&stored, c.stored.data(), sizeof stored);
        const RGBColor colour = PRGBColor(stored);
        EXPECT_EQ(colour.red, c.colour.red);
        EXPECT_EQ(colour.green, c.colour.green);
        EXPECT_EQ(colour.blue, c.colour.blue);
    }

    EXPECT_EQ(_Unimplemented(), ZarvelFourCC("!IMP"));
    EXPECT_EQ(_UnimplementedOSErr(), 1);
}
