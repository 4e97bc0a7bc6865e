/*
 * Checks the colour map, a disc where the direction picks one colour or two neighbouring ones and
 * the distance from the centre sets the larger amount. The slider tests turn six amounts into a
 * sextant code and a screen point, the point tests turn a point back into exact and rounded
 * amounts, and a sweep over whole settings joins both ways. On the default scale an amount of 30
 * lies 50 points out. Code 0 marks a refused combination or point, code 1 the centre. The last
 * test covers the separate split of signed balances into the six amounts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Color_Map_Helper.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// Amounts left out stay 0, so a case names only the colours it uses. Designated initialisers must
// keep the declared order: red, green, blue, cyan, magenta, yellow.
struct Amounts {
    double red = 0, green = 0, blue = 0, cyan = 0, magenta = 0, yellow = 0;
};

struct SettingCase {
    const char* name;
    Amounts amounts;
    int code;
    double x, y; // the Part's worked screen point (two decimals)
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// SettingCase; failures then show the case name instead of raw bytes.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class ColorMapSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ColorMapSettings, GiveTheirSextantAndScreenPoint)
{
    const SettingCase& c = GetParam();
    const Amounts& a = c.amounts;
    const Color_Map_Helper map;
    EXPECT_EQ(map.sliderValuesToSextant(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow), c.code);
    // Neither start value is an expected result, so the Nothing case, which expects (0, 0), proves
    // that both coordinates are written.
    double x = 7, y = 7;
    ASSERT_TRUE(map.sliderValuesToScreenCoordinates(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow, x, y));
    EXPECT_NEAR(x, c.x, 0.005);
    EXPECT_NEAR(y, c.y, 0.005);
}

// RedYellowMixed worked through: the larger amount gives the distance 20 / 30 * 50 = 33.33. The
// angle is red's 90 degrees plus two thirds of atan2(20, 10) = 63.43, so 132.29 degrees, which
// lands at (-22.43, 24.66).
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ColorMapSettings,
                         ::testing::Values(SettingCase{"RedFull", {.red = 30}, 2, 0, 50},
                                           SettingCase{"RedHalf", {.red = 15}, 2, 0, 25},
                                           SettingCase{"YellowFull", {.yellow = 30}, 7, -43.30, 25.00},
                                           SettingCase{"RedYellowFull", {.red = 30, .yellow = 30}, 13, -25.00, 43.30},
                                           SettingCase{"RedYellowMixed", {.red = 10, .yellow = 20}, 13, -22.43, 24.66},
                                           SettingCase{"BlueMagentaFull", {.blue = 30, .magenta = 30}, 9, 50, 0},
                                           SettingCase{"Nothing", {}, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorMap, InvalidCombinationsHaveNoScreenPoint)
{
    const Color_Map_Helper map;
    // Only neighbours on the circle magenta, red, yellow, green, cyan, blue may be combined. The
    // first two cases skip over a colour, the third takes opposite colours, and the last has three
    // amounts at once.
    const std::array<Amounts, 4> invalid{{{.red = 30, .green = 10},
                                          {.magenta = 30, .yellow = 30},
                                          {.red = 5, .cyan = 5},
                                          {.red = 1, .blue = 1, .magenta = 1}}};
    for (const Amounts& a : invalid) {
        EXPECT_EQ(map.sliderValuesToSextant(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow), 0);
        // The two calls fail differently: sliderValuesToScreenCoordinates leaves its outputs as
        // they were, hence two distinct start values, while CheckSliderValues overwrites both with
        // -1.
        double x = 7, y = 8;
        EXPECT_FALSE(map.sliderValuesToScreenCoordinates(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow, x, y));
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
        map.CheckSliderValues(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow, &x, &y);
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
    }
}

struct PointCase {
    const char* name;
    double x, y;
    int code;
    Amounts amounts; // exact to 0.005
    _tagPreviewColors rounded;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class ColorMapPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(ColorMapPoints, GiveTheirSextantAndAmounts)
{
    const PointCase& c = GetParam();
    const Color_Map_Helper map;
    EXPECT_EQ(map.screenCoordinatesToSextant(c.x, c.y), c.code);
    // Starting from -1 shows that the amounts a point does not use are set to 0 and not merely
    // left alone.
    Amounts a{-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(map.screenCoordinatesToSliderValues(c.x, c.y, a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow));
    EXPECT_NEAR(a.red, c.amounts.red, 0.005);
    EXPECT_NEAR(a.green, c.amounts.green, 0.005);
    EXPECT_NEAR(a.blue, c.amounts.blue, 0.005);
    EXPECT_NEAR(a.cyan, c.amounts.cyan, 0.005);
    EXPECT_NEAR(a.magenta, c.amounts.magenta, 0.005);
    EXPECT_NEAR(a.yellow, c.amounts.yellow, 0.005);
    // CheckScreenValues gives whole amounts and must replace all six nines, including those of the
    // colours that are absent at the point.
    _tagPreviewColors colors{9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(map.CheckScreenValues(c.x, c.y, &colors));
    EXPECT_EQ(colors, c.rounded);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ColorMapPoints,
    ::testing::Values(
        PointCase{"RimTop", 0, 50, 2, {.red = 30}, {.red = 30}},
        PointCase{"HalfDown", 0, -25, 5, {.cyan = 15}, {.cyan = 15}},
        PointCase{"RightOfCentre", 10, 0, 9, {.blue = 6, .magenta = 6}, {.blue = 6, .magenta = 6}},
        PointCase{"Diagonal", 25, 25, 8, {.red = 8.79, .magenta = 21.21}, {.red = 9, .magenta = 21}},
        PointCase{"JustOnTheRim", 50.00005, 0, 9, {.blue = 30.00003, .magenta = 30.00003}, {.blue = 30, .magenta = 30}},
        PointCase{"AtTheCentre", 0, 0.00005, 1, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorMap, PointsOutsideTheDiscHaveNoSetting)
{
    const Color_Map_Helper map;
    EXPECT_EQ(map.screenCoordinatesToSextant(51, 0), 0);
    // Six different values show that a refused point leaves the caller's colours unchanged, field
    // by field.
    _tagPreviewColors colors{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(map.CheckScreenValues(51, 0, &colors));
    EXPECT_EQ(colors, (_tagPreviewColors{1, 2, 3, 4, 5, 6}));
}

// Every whole-number setting of every sextant, located from the map's
// geometry (the larger amount sets the distance, the amounts' ratio the
// angle within the sextant), and read back from its point.
TEST(ColorMap, EveryWholeSettingLiesWhereTheGeometrySaysAndReadsBack)
{
    // A sextant as two neighbouring colours: baseDegrees is the direction of the first colour
    // alone, and the second lies 60 degrees further on. The member pointers let one loop body set
    // and check whichever two amounts belong to the sextant.
    struct Pair {
        double Amounts::*first;
        double Amounts::*second;
        double baseDegrees;
        int code;
    };
    const std::array<Pair, 6> pairs{{{&Amounts::magenta, &Amounts::red, 30, 8},
                                     {&Amounts::red, &Amounts::yellow, 90, 13},
                                     {&Amounts::yellow, &Amounts::green, 150, 12},
                                     {&Amounts::green, &Amounts::cyan, 210, 11},
                                     {&Amounts::cyan, &Amounts::blue, 270, 10},
                                     {&Amounts::blue, &Amounts::magenta, 330, 9}}};
    const Color_Map_Helper map;
    for (const Pair& pair : pairs) {
        // Both amounts start at 1 because a single colour has a code of its own: red alone gives
        // 2, not the 13 of red with yellow.
        for (int first = 1; first <= 30; ++first) {
            for (int second = 1; second <= 30; ++second) {
                Amounts a;
                a.*pair.first = first;
                a.*pair.second = second;
                double x = 0, y = 0;
                ASSERT_TRUE(
                    map.sliderValuesToScreenCoordinates(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow, x, y));
                const double distance = std::max(first, second) / 30.0 * 50.0;
                // atan2 runs from 0 to 90 degrees as the second amount takes over, and the factor
                // 60 / 90 squeezes that into the sextant. Equal amounts give 45 * 60 / 90 = 30
                // degrees, the middle of it.
                const double angle = (pair.baseDegrees + std::atan2(second, first) / kDegree * 60.0 / 90.0) * kDegree;
                ASSERT_NEAR(x, distance * std::cos(angle), 1e-9) << first << "," << second << " @" << pair.baseDegrees;
                ASSERT_NEAR(y, distance * std::sin(angle), 1e-9);
                ASSERT_EQ(map.sliderValuesToSextant(a.red, a.green, a.blue, a.cyan, a.magenta, a.yellow), pair.code);

                _tagPreviewColors back;
                ASSERT_TRUE(map.CheckScreenValues(x, y, &back));
                Amounts expected;
                expected.*pair.first = first;
                expected.*pair.second = second;
                // The fields are compared exactly: rounding has to absorb the floating-point error
                // of the trip to the point and back.
                ASSERT_EQ(back, (_tagPreviewColors{
                                    static_cast<int32_t>(expected.red), static_cast<int32_t>(expected.green),
                                    static_cast<int32_t>(expected.blue), static_cast<int32_t>(expected.cyan),
                                    static_cast<int32_t>(expected.magenta), static_cast<int32_t>(expected.yellow)}))
                    << first << "," << second << " @" << pair.baseDegrees;
            }
        }
    }
}

TEST(ColorMap, PolarAnglesCoverTheFullCircle)
{
    // Angles run from 0 up to a full turn, so (1, -1) is 315 degrees and not the -45 that atan2
    // gives. The origin has no direction and reports 0.
    const std::array<std::array<double, 3>, 6> cases{{{1, 0, 0},
                                                      {0, 1, 90 * kDegree},
                                                      {-1, 0, 180 * kDegree},
                                                      {0, -1, 270 * kDegree},
                                                      {1, -1, 315 * kDegree},
                                                      {0, 0, 0}}};
    for (const auto& [x, y, angle] : cases) {
        double radius = 0, found = 0;
        Color_Map_Helper::CartesianToPolar(x, y, radius, found);
        EXPECT_NEAR(found, angle, 1e-12) << x << "," << y;
        EXPECT_NEAR(radius, std::hypot(x, y), 1e-12);
    }
}

TEST(ColorMap, TheScaleFollowsTheMaximumAndRadius)
{
    Color_Map_Helper map;
    // The maximum comes first, then the radius: red 50 of 100 lies half of 200 points up, at y =
    // 100.
    map.SetMaxValue(100, 200);
    double x = 0, y = 0;
    ASSERT_TRUE(map.sliderValuesToScreenCoordinates(50, 0, 0, 0, 0, 0, x, y));
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 100, 1e-9);
    // The constructor takes the same two values in the same order. With the default radius of 50,
    // a point at 199 would lie outside the disc and give 0.
    EXPECT_EQ(Color_Map_Helper(100, 200).screenCoordinatesToSextant(0, 199), 2);
}

TEST(ColorMap, BalancesSplitIntoAmountsAndBack)
{
    struct Case {
        int red, green, blue;
        _tagPreviewColors amounts;
    };
    // A positive balance becomes red, green or blue and a negative one the opposite colour, cyan,
    // magenta or yellow, as a positive amount: green -7 is magenta 7. The split does not follow
    // the map's rule on combinations, as 1, 1, 1 gives three amounts.
    const std::array<Case, 4> cases{{{0, 0, 0, {}},
                                     {12, -7, 0, {.red = 12, .magenta = 7}},
                                     {-30, 5, -2, {.green = 5, .cyan = 30, .yellow = 2}},
                                     {1, 1, 1, {.red = 1, .green = 1, .blue = 1}}}};
    for (const Case& c : cases) {
        EXPECT_EQ(KVPreviewColorsFromBalances(c.red, c.green, c.blue), c.amounts);
        int red = 99, green = 99, blue = 99;
        KVBalancesFromPreviewColors(c.amounts, red, green, blue);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(blue, c.blue);
    }
}

} // namespace
