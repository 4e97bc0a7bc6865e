/*
 * Tests a set of mostly independent helpers: zoom stops and mip levels, rectangle and point
 * arithmetic, number and byte-order conversion, queries about host and system, and a dot product.
 * Argument order is the main trap. Rectangles are written top, left, bottom, right and integer
 * points vertical first, while offsets and insets take the horizontal value first. The
 * modifier-key and host-name helpers answer through an installed callback that outlives the test,
 * so tests which install one remove it again.
 */
#include "ZarvelUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct ZoomCase {
    float from;
    ZoomDirection direction;
    float maximum;
    float expected;
};

TEST(ZarvelUtils, NextZoomStop)
{
    // From a value on a stop the step goes to its neighbour, as 1 to 2; from one between stops it
    // goes to the nearest in that direction, so 0.7 becomes 1 or 0.6666. Values already outside
    // the range are pulled back: 20 to the maximum of 16, and 0.0005 up to the minimum even when
    // zooming out.
    const ZoomCase cases[] = {
        {1.f, kZoomIn, 16.f, 2.f},      {0.7f, kZoomIn, 16.f, 1.f},       {16.f, kZoomIn, 16.f, 16.f},
        {20.f, kZoomIn, 16.f, 16.f},    {1.f, kZoomOut, 16.f, 0.6666f},   {0.0005f, kZoomOut, 16.f, 0.001f},
        {8.f, kZoomIn, 8.f, 8.f},       {0.001f, kZoomOut, 16.f, 0.001f}, {0.7f, kZoomOut, 16.f, 0.6666f},
        {0.0625f, kZoomIn, 16.f, 0.0833f},
    };
    for (const ZoomCase& c : cases)
        EXPECT_EQ(ZarvelUtils::calcNextIntegralMag(c.from, 0.001f, c.maximum, c.direction), c.expected)
            << "from " << c.from << " direction " << c.direction;
}

TEST(ZarvelUtils, MinimumWinsOverMaximum)
{
    // The limits contradict each other. A maximum of 2 would hold the result at 2, but the minimum
    // has the last word and lifts it to 4.
    EXPECT_EQ(ZarvelUtils::calcNextIntegralMag(1.f, 4.f, 2.f, kZoomIn), 4.f);
}

TEST(ZarvelUtils, ZoomStopsAscend)
{
    const auto& stops = ZarvelUtils::kMagnifications;
    EXPECT_EQ(stops.size(), 35u);
    EXPECT_EQ(stops[18], 0.6666f);
    // Strictly ascending, so a repeated stop fails as well.
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_LT(stops[i - 1], stops[i]);
}

TEST(ZarvelUtils, MagnificationLevels)
{
    // 0.3 gives level 1 because 0.5 still covers it and 0.25 does not. Enlarging gives negative
    // levels: there is no clamp at 0 here.
    const std::pair<float, int> cases[] = {{1.f, 0}, {0.5f, 1}, {0.3f, 1}, {0.25f, 2}, {0.125f, 3}, {2.f, -1}};
    for (auto [mag, level] : cases)
        EXPECT_EQ(ZarvelUtils::magToLevel(mag), level) << mag;
    for (int level = 0; level < 20; ++level) {
        EXPECT_EQ(ZarvelUtils::magToLevel(ZarvelUtils::levelToMag(level)), level);
        // Powers of two are exact in a float, so no tolerance is needed.
        EXPECT_EQ(ZarvelUtils::levelToMag(level), std::ldexp(1.f, -level));
    }
    EXPECT_EQ(ZarvelUtils::levelToMag(3), 0.125f);
}

TEST(ZarvelUtils, IntersectRect)
{
    VRect out{1, 2, 3, 4};
    // The two rectangles share just the edge at horizontal 10, which does not count as overlap.
    // The out value is zeroed on failure instead of keeping its old contents.
    EXPECT_FALSE(ZarvelUtils::intersectRect(VRect{0, 0, 10, 10}, VRect{0, 10, 10, 20}, out));
    EXPECT_EQ(out, (VRect{0, 0, 0, 0}));
    EXPECT_TRUE(ZarvelUtils::intersectRect(VRect{0, 0, 10, 10}, VRect{5, -5, 20, 7}, out));
    EXPECT_EQ(out, (VRect{5, 0, 10, 7}));
    Rect small{};
    EXPECT_TRUE(ZarvelUtils::intersectRect(Rect{0, 0, 4, 4}, Rect{2, 2, 8, 8}, small));
    EXPECT_EQ(small, (Rect{2, 2, 4, 4}));
}

TEST(ZarvelUtils, PointInRectIsInclusive)
{
    const VRect r{0, 0, 10, 10};
    EXPECT_TRUE(ZarvelUtils::pointInRect(VPoint{10, 10}, r, 0));
    EXPECT_FALSE(ZarvelUtils::pointInRect(VPoint{11, 5}, r, 0));
    // The last argument widens the rectangle on its sides: with 2 the accepted range is -2 to 12,
    // ends included.
    EXPECT_TRUE(ZarvelUtils::pointInRect(VPoint{12, -2}, r, 2));
    // Vec2 is horizontal first, unlike VPoint: 10 lies within the width of 10, whereas the swapped
    // point below exceeds the height of 5.
    EXPECT_TRUE(ZarvelUtils::pointInRectf(Vec2{10.f, 0.f}, VRectf{0, 0, 5, 10}, 0.f));
    EXPECT_FALSE(ZarvelUtils::pointInRectf(Vec2{0.f, 10.f}, VRectf{0, 0, 5, 10}, 0.f));
}

TEST(ZarvelUtils, RectangleArithmetic)
{
    VRect r{10, 20, 30, 60};
    EXPECT_EQ(ZarvelUtils::rectWidth(r), 40);
    EXPECT_EQ(ZarvelUtils::rectHeight(r), 20);
    EXPECT_EQ(ZarvelUtils::rectCenter(r), (VPoint{20, 40}));
    // Horizontal by 1, vertical by -2: left goes from 20 to 21 and top from 10 to 8.
    ZarvelUtils::offsetRect(r, 1, -2);
    EXPECT_EQ(r, (VRect{8, 21, 28, 61}));
    // The amounts go left, top, right, bottom: 21 - 1, 8 - 2, 61 + 3 and 28 + 4.
    ZarvelUtils::inflateRect(r, 1, 2, 3, 4);
    EXPECT_EQ(r, (VRect{6, 20, 32, 64}));
    EXPECT_EQ(ZarvelUtils::generatePCode(VRect{0, 0, 10, 10}, VRect{1, 1, 9, 9}), 15);
    EXPECT_EQ(ZarvelUtils::generatePCode(VRect{0, 0, 10, 10}, VRect{0, 0, 10, 10}), 0);
    // Zero width is enough to be empty, although the height is 10.
    EXPECT_TRUE(ZarvelUtils::isRectEmpty(VRect{0, 5, 10, 5}));
}

TEST(ZarvelUtils, Numbers)
{
    EXPECT_EQ(ZarvelUtils::snapToModulo(10, 4), 12);
    EXPECT_EQ(ZarvelUtils::snapToModulo(12, 4), 12);
    // A modulus of 0 returns the number unchanged, avoiding a division by zero.
    EXPECT_EQ(ZarvelUtils::snapToModulo(7, 0), 7);
    // 16.16 fixed point: 0x18000 is 98304, and 98304 / 65536 is 1.5.
    EXPECT_EQ(ZarvelUtils::fixed2double(0x18000), 1.5);
    EXPECT_EQ(ZarvelUtils::double2fixed(-1.5), -0x18000);
    EXPECT_DOUBLE_EQ(ZarvelUtils::roundTo(3.14159, 2), 3.14);
    // The tolerance is inclusive. These values are exact in binary, so the difference is precisely
    // 0.5.
    EXPECT_TRUE(ZarvelUtils::isEqual(1.0, 1.5, 0.5));
    EXPECT_FALSE(ZarvelUtils::isEqual(1.0, 1.75, 0.5));
}

TEST(ZarvelUtils, ByteSwap)
{
    unsigned short s = 0x1234;
    ZarvelUtils::byteSwap(s);
    EXPECT_EQ(s, 0x3412);
    double d = 1.0;
    unsigned char before[8], after[8];
    // Compared byte by byte, because the swapped pattern is no longer a meaningful number.
    std::memcpy(before, &d, 8);
    ZarvelUtils::byteSwap(d);
    std::memcpy(after, &d, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after[i], before[7 - i]);
    // The constant needs a 64-bit long, as on 64-bit Linux.
    long l = 0x0102030405060708L;
    ZarvelUtils::byteSwap(l);
    EXPECT_EQ(l, 0x0807060504030201L);
}

TEST(ZarvelUtils, ModifierKeysComeFromTheInstalledProvider)
{
    EXPECT_FALSE(ZarvelUtils::isModifierKeyPressed(kZarvelShiftKey));
    ZarvelUtils::setModifierKeysProvider([] { return int(kZarvelShiftKey | kZarvelOptionKey); });
    EXPECT_TRUE(ZarvelUtils::isModifierKeyPressed(kZarvelShiftKey));
    EXPECT_FALSE(ZarvelUtils::isModifierKeyPressed(kZarvelCommandKey));
    // Without this the keys would still read as pressed in later tests. Having no provider means
    // no keys, as the first check also expects.
    ZarvelUtils::setModifierKeysProvider(nullptr);
    EXPECT_EQ(ZarvelUtils::modifierKeys(), 0);
}

TEST(ZarvelUtils, HostNameDecidesElements)
{
    EXPECT_FALSE(ZarvelUtils::isHostPhotoshopElements());
    ZarvelUtils::setHostNameProvider([](std::string& name) {
        name = "Host Elements 9";
        return 0;
    });
    EXPECT_TRUE(ZarvelUtils::isHostPhotoshopElements());
    ZarvelUtils::setHostNameProvider(nullptr);
}

TEST(ZarvelUtils, LaunchRefusesOtherSchemesAndMissingFiles)
{
    EXPECT_FALSE(ZarvelUtils::launchURL("javascript:alert(1)"));
    EXPECT_FALSE(ZarvelUtils::launchURL("ftp://example.invalid/x"));
    EXPECT_FALSE(ZarvelUtils::launchURL(nullptr));
    EXPECT_FALSE(ZarvelUtils::launchFile("/no/such/file/anywhere"));
    EXPECT_FALSE(ZarvelUtils::launchFile(""));
}

TEST(ZarvelUtils, OSVersionFromTheKernel)
{
    // Starting at -1 makes an out value that was never written fail the checks.
    int major = -1, minor = -1, patch = -1;
    ZarvelUtils::getOSVersion(major, minor, patch);
    EXPECT_GT(major, 1);
    EXPECT_GE(minor, 0);
    EXPECT_GE(patch, 0);
}

TEST(ZarvelDspLib, DotMatchesAPlainSumWithinRounding)
{
    // Includes the empty input, and lengths on either side of 8 and just below 32, where a loop
    // working in blocks would hand over to its remainder.
    for (int n : {0, 1, 7, 8, 9, 31, 1000}) {
        std::vector<float> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
        double expected = 0;
        for (int i = 0; i < n; ++i) {
            // The factors are whole numbers from -5 to 5 and quarters up to 1.5. Products and sums
            // are multiples of 0.25 below 7500, which a float holds exactly, so the order of
            // adding cannot matter and exact equality is fair.
            a[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 11) - 5.f;
            b[static_cast<size_t>(i)] = static_cast<float>((i * 13) % 7) * 0.25f;
            expected += double(a[static_cast<size_t>(i)]) * b[static_cast<size_t>(i)];
        }
        EXPECT_EQ(ZarvelDspLib::dot(a.data(), b.data(), n), static_cast<float>(expected)) << n;
    }
}

} // namespace
