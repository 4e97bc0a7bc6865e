/*
 * Checks how a sparse set of curve points, each an input level with its output level, becomes a
 * 256-entry table. The cases build the table through one helper and read single levels off the
 * resulting polyline.
 */
#include "CurveCreation_Helper.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<uint8_t, 256> Table(const std::map<int32_t, int32_t>& points)
{
    std::array<uint8_t, 256> out{};
    EXPECT_TRUE(CurveCreation_Helper::GetOutputPointsForCurvePoint(points, out.data()));
    return out;
}

TEST(CurveCreation_Helper, PointsOnTheDiagonalGiveTheIdentity)
{
    for (const auto& points : {std::map<int32_t, int32_t>{{128, 128}}, std::map<int32_t, int32_t>{{0, 0}},
                               std::map<int32_t, int32_t>{{64, 64}, {200, 200}}}) {
        const auto table = Table(points);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(table[static_cast<size_t>(i)], i);
    }
}

TEST(CurveCreation_Helper, ThePolylineIsReadAtEveryLevel)
{
    // The lone point splits the range: below it 64 maps to 64 * 192 / 128 = 96, above it 192 maps
    // to 64 * 64 / 128 + 192 = 224.
    const auto table = Table({{128, 192}});
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[64], 96);
    EXPECT_EQ(table[128], 192);
    EXPECT_EQ(table[192], 224);
    EXPECT_EQ(table[255], 255);  // (255 - 128) * 64 / 128 + 192 = 255.5, capped
    const auto dark = Table({{255, 0}});
    EXPECT_EQ(dark[255], 0);
    EXPECT_EQ(dark[100], 0);
    const auto raisedBlack = Table({{0, 60}, {255, 255}});
    EXPECT_EQ(raisedBlack[0], 0);  // the path starts at the top-left corner
    EXPECT_EQ(raisedBlack[1], 61);
}

TEST(CurveCreation_Helper, HostilePointsAreIgnoredOrClamped)
{
    // An output past the range is capped: 1000 at input 128 reads as 255.
    const auto table = Table({{-5, 300}, {999, 0}, {128, 1000}});
    EXPECT_EQ(table[128], 255);
    EXPECT_FALSE(CurveCreation_Helper::GetOutputPointsForCurvePoint({}, nullptr));
}

} // namespace
