#include <gtest/gtest.h>

#include "HostUtilities.h"

using namespace HostUtilities;

TEST(HostUtilities, LowerAndRaiseRoundTowardsTheirSide)
{
    struct Case {
        int32_t a, n, lower, raise;
    };
    const Case cases[] = {{-1, 4, -1, 0}, {5, 4, 1, 2}, {8, 4, 2, 2}, {-8, 4, -2, -2}, {0, 3, 0, 0}, {-5, 4, -2, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Lower(c.a, c.n), c.lower) << c.a << "/" << c.n;
        EXPECT_EQ(Raise(c.a, c.n), c.raise) << c.a << "/" << c.n;
    }
    EXPECT_EQ(RaiseRect(VRect{1, 2, 601, 301}, 2), (VRect{1, 1, 301, 151}));
}

TEST(HostUtilities, SectRectOfTouchingRectanglesIsEmpty)
{
    VRect out{1, 1, 1, 1};
    EXPECT_FALSE(SectRect(VRect{0, 0, 10, 10}, VRect{10, 0, 20, 10}, out));
    EXPECT_EQ(out, (VRect{0, 0, 0, 0}));
    EXPECT_TRUE(SectRect(VRect{0, 0, 10, 10}, VRect{5, -5, 20, 7}, out));
    EXPECT_EQ(out, (VRect{5, 0, 10, 7}));
    // 32-bit coordinates do not wrap.
    EXPECT_TRUE(SectRect(VRect{0, 0, 10, 70000}, VRect{0, 40000, 10, 80000}, out));
    EXPECT_EQ(out.right - out.left, 30000);
}

TEST(HostUtilities, FitAndCenter)
{
    VRect r{0, 0, 100, 200};
    FitRect(r, VRect{0, 0, 100, 100});
    EXPECT_EQ(r, (VRect{25, 0, 75, 100}));
    VRect empty{5, 5, 5, 9};
    FitRect(empty, VRect{0, 0, 100, 100});
    EXPECT_EQ(empty, (VRect{5, 5, 5, 9}));
    VRect c{0, 0, 10, 10};
    CenterRect(c, VRect{0, 0, 21, 31});
    EXPECT_EQ(c, (VRect{5, 10, 15, 20}));
    EXPECT_TRUE(RectInRect(VRect{0, 0, 5, 5}, VRect{0, 0, 5, 5}));
    EXPECT_FALSE(RectInRect(VRect{0, 0, 6, 5}, VRect{0, 0, 5, 5}));
}

TEST(HostUtilities, NumbersAndFlags)
{
    EXPECT_EQ(Long2Fixed(72), 0x480000);
    EXPECT_EQ(MakeLong(1, -1), 0x1FFFF);
    uint32_t flags = 0xF0;
    SetFlagBit(flags, 0x30, false);
    EXPECT_EQ(flags, 0xC0u);
    SetFlagBit(flags, 0x03, true);
    EXPECT_TRUE(GetFlagBit(flags, 0x01));
    EXPECT_FALSE(GetFlagBit(flags, 0x30));
    EXPECT_THROW(ThrowOSErr(-108), HostStatus);
    EXPECT_NO_THROW(ThrowOSErr(0));
    EXPECT_THROW(ThrowNil(nullptr, -108), HostStatus);
}
