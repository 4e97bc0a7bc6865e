/*
 * Converts between six colour amounts and a point on a disc centred on the origin, in both
 * directions. Each direction first finds a sextant code: 0 is invalid, 1 the centre, 2 to 7 a
 * single colour and 8 to 13 a mix of two neighbours. The code selects a table row whose base angle
 * and colour pair drive the mapping between a quadrant of amounts and a 60-degree slice of the
 * disc. The Check methods wrap this with rounding and optional outputs. Two free functions at the
 * end translate between three signed balances and the six amounts.
 */
#include "Color_Map_Helper.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// The colours stand 60 degrees apart: magenta at 30, red at 90, yellow at 150, green at 210, cyan
// at 270 and blue at 330. Complements therefore face each other, as red at 90 and cyan at 270.
// These values are compared exactly with computed angles, so changing their last digits can change
// which code a point gets.
constexpr double kMagentaAngle = 0.5235987755982988;
constexpr double kRedAngle = 1.5707963267948966;
constexpr double kYellowAngle = 2.6179938779914944;
constexpr double kGreenAngle = 3.6651914291880923;
constexpr double kCyanAngle = 4.71238898038469;
constexpr double kBlueAngle = 5.759586531581287;
constexpr double kQuarterPi = kPi / 4;
// A sextant's 60 degrees span a quadrant's 90.
constexpr double kQuadrantToSextant = 0.6666666666666666;
constexpr double kSextantToQuadrant = 1.5;
// Just beyond a right angle, so that rounding at a sextant's far edge still
// finds its amounts.
constexpr double kQuadrantLimit = 1.5717963267948964;

// Indexes of the six amounts in their record order.
enum Colour { kRed, kGreen, kBlue, kCyan, kMagenta, kYellow };

// One sextant: its base angle and the colours at its two edges.
struct Sextant {
    // Codes 2 to 7 stand for the first colour alone, 8 to 13 for both colours together. The second
    // colour lies 60 degrees on from the base angle, which for blue wraps from 330 to magenta at
    // 30.
    int code;
    double baseAngle;
    Colour first;
    Colour second;
};

// Codes 2..13, in code order.
constexpr std::array<Sextant, 12> kSextants{{
    {2, kRedAngle, kRed, kYellow},
    {3, kGreenAngle, kGreen, kCyan},
    {4, kBlueAngle, kBlue, kMagenta},
    {5, kCyanAngle, kCyan, kBlue},
    {6, kMagentaAngle, kMagenta, kRed},
    {7, kYellowAngle, kYellow, kGreen},
    {8, kMagentaAngle, kMagenta, kRed},
    {9, kBlueAngle, kBlue, kMagenta},
    {10, kCyanAngle, kCyan, kBlue},
    {11, kGreenAngle, kGreen, kCyan},
    {12, kYellowAngle, kYellow, kGreen},
    {13, kRedAngle, kRed, kYellow},
}};

const Sextant* SextantOf(int code)
{
    // Codes 0 and 1 have no sextant and give null, so callers must deal with them first or test
    // the result.
    return code >= 2 && code <= 13 ? &kSextants[code - 2] : nullptr;
}

unsigned Bit(Colour colour)
{
    return 1u << colour;
}

// The code of each set of present amounts that is a valid setting.
int CodeOfPresentSet(unsigned present)
{
    if (present == 0)
        return 1;
    // Red with yellow sets bits 0 and 5, which is 33 and matches code 13. Red with green gives 3,
    // which no row has, so the result is 0. So does any set of three or more colours.
    for (const Sextant& sextant : kSextants) {
        const bool single = sextant.code <= 7;
        const unsigned set = single ? Bit(sextant.first) : Bit(sextant.first) | Bit(sextant.second);
        if (present == set)
            return sextant.code;
    }
    return 0;
}

double RoundHalfAway(double value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return std::round(value);
}

} // namespace

int Color_Map_Helper::sliderValuesToSextant(double red, double green, double blue, double cyan, double magenta,
                                            double yellow) const
{
    // The order must match the Colour enumeration, since the index becomes the bit number that
    // CodeOfPresentSet tests.
    const std::array<double, 6> amounts{red, green, blue, cyan, magenta, yellow};
    unsigned present = 0;
    for (size_t i = 0; i < amounts.size(); ++i)
        if (amounts[i] > kPresence)
            present |= 1u << i;
    return CodeOfPresentSet(present);
}

int Color_Map_Helper::screenCoordinatesToSextant(double x, double y) const
{
    double radius = 0.0;
    double angle = 0.0;
    CartesianToPolar(x, y, radius, angle);
    // Near the centre the direction means nothing, so this test comes before any use of the angle.
    if (radius <= kPresence)
        return 1;
    // The same small tolerance lets a point on the rim pass although rounding has put it slightly
    // outside.
    if (radius > m_maxRadius + kPresence)
        return 0;
    // Exactly on a colour's direction: that colour alone.
    constexpr std::array<std::pair<double, int>, 6> directions{
        {{kMagentaAngle, 6}, {kRedAngle, 2}, {kYellowAngle, 7}, {kGreenAngle, 3}, {kCyanAngle, 5}, {kBlueAngle, 4}}};
    // The match is exact, so a point with x of 0 and positive y gives code 2. A point a hair to
    // one side falls through to the ranges below and gets a two-colour code.
    for (const auto& [direction, code] : directions)
        if (angle == direction)
            return code;
    if (angle >= kMagentaAngle && angle < kRedAngle)
        return 8;
    if (angle >= kRedAngle && angle < kYellowAngle)
        return 13;
    if (angle >= kYellowAngle && angle < kGreenAngle)
        return 12;
    if (angle >= kGreenAngle && angle < kCyanAngle)
        return 11;
    if (angle >= kCyanAngle && angle < kBlueAngle)
        return 10;
    // This sextant spans the zero angle and needs two ranges: 350 and 10 degrees both give 9.
    if ((angle >= kBlueAngle && angle < kTwoPi) || (angle >= 0.0 && angle < kMagentaAngle))
        return 9;
    return 0;
}

void Color_Map_Helper::CartesianToPolar(double x, double y, double& radius, double& angle)
{
    radius = std::sqrt(x * x + y * y);
    // The arctangent covers only the right half, from -90 to 90 degrees, so the other cases are
    // shifted to keep the angle from being negative. For (1, -1) it gives -45, which becomes 315;
    // for (-1, -1) it gives 45, which becomes 225. An x of 0 is handled apart to avoid the
    // division, and the origin gets angle 0.
    if (x > 0.0) {
        angle = std::atan(y / x);
        if (y < 0.0)
            angle += kTwoPi;
    } else if (x < 0.0) {
        angle = std::atan(y / x) + kPi;
    } else {
        angle = y > 0.0 ? kRedAngle : y < 0.0 ? kCyanAngle : 0.0;
    }
}

void Color_Map_Helper::PolarToCartesian(double radius, double angle, double& x, double& y)
{
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
}

// Treats the two amounts as a point in a square quadrant and bends that square into a slice of the
// disc. The larger amount alone sets the distance from the centre, and their ratio sets the
// direction. With both at the maximum, q is 1.414 and the angle 45 degrees, so reach is 1 and the
// point lies on the rim, 30 degrees past the base angle.
void Color_Map_Helper::quadrantToSextant(double first, double second, double baseAngle, double& x, double& y) const
{
    double radius = 0.0;
    double angle = 0.0;
    CartesianToPolar(first, second, radius, angle);
    const double q = radius / m_maxValue;
    // The larger amount's share of the maximum.
    double reach = 0.0;
    if (angle >= 0.0 && angle <= kQuarterPi)
        reach = q * std::cos(angle);
    else if (angle > kQuarterPi && angle <= kRedAngle)
        reach = q * std::sin(angle);
    double screenAngle = baseAngle + angle * kQuadrantToSextant;
    // From blue's base of 330 degrees the sum can reach 390, which is brought back to 30.
    if (screenAngle >= kTwoPi)
        screenAngle -= kTwoPi;
    PolarToCartesian(reach * m_maxRadius, screenAngle, x, y);
}

// The inverse of quadrantToSextant. Halfway out and 30 degrees past the base, q is 0.5 and the
// quadrant angle 45 degrees; dividing by the cosine gives 0.707, and both amounts come out as half
// the maximum.
void Color_Map_Helper::sextantToQuadrant(double x, double y, double baseAngle, double& first, double& second) const
{
    double radius = 0.0;
    double angle = 0.0;
    CartesianToPolar(x, y, radius, angle);
    const double q = radius / m_maxRadius;
    double quadrantAngle = angle - baseAngle;
    // Needed for blue's sextant beyond the zero angle: 10 less 330 is -320, which becomes 40
    // degrees and then 60 in the quadrant.
    if (quadrantAngle < 0.0)
        quadrantAngle += kTwoPi;
    quadrantAngle *= kSextantToQuadrant;
    // Stays 0 for an angle outside the quadrant, which makes both amounts 0.
    double amountRadius = 0.0;
    if (quadrantAngle >= 0.0 && quadrantAngle <= kQuarterPi)
        amountRadius = q / std::cos(quadrantAngle);
    else if (quadrantAngle > kQuarterPi && quadrantAngle <= kQuadrantLimit)
        amountRadius = q / std::sin(quadrantAngle);
    PolarToCartesian(amountRadius * m_maxValue, quadrantAngle, first, second);
}

bool Color_Map_Helper::sliderValuesToScreenCoordinates(double red, double green, double blue, double cyan,
                                                       double magenta, double yellow, double& x, double& y) const
{
    const int code = sliderValuesToSextant(red, green, blue, cyan, magenta, yellow);
    // On failure x and y are left as they were. CheckSliderValues relies on this for its -1
    // defaults.
    if (code == 0)
        return false;
    if (code == 1) {
        x = 0.0;
        y = 0.0;
        return true;
    }
    const std::array<double, 6> amounts{red, green, blue, cyan, magenta, yellow};
    // The dereference holds because codes 0 and 1 have returned above, and the rest have a row.
    const Sextant& sextant = *SextantOf(code);
    quadrantToSextant(amounts[sextant.first], amounts[sextant.second], sextant.baseAngle, x, y);
    return true;
}

bool Color_Map_Helper::screenCoordinatesToSliderValues(double x, double y, double& red, double& green, double& blue,
                                                       double& cyan, double& magenta, double& yellow) const
{
    const int code = screenCoordinatesToSextant(x, y);
    if (code == 0)
        return false;
    const std::array<double*, 6> amounts{&red, &green, &blue, &cyan, &magenta, &yellow};
    // At most two amounts are computed below, so all six are cleared first. For the centre, code
    // 1, there is no sextant and they all stay 0. A point off the disc returns earlier and leaves
    // the outputs unchanged.
    for (double* amount : amounts)
        *amount = 0.0;
    if (const Sextant* sextant = SextantOf(code))
        sextantToQuadrant(x, y, sextant->baseAngle, *amounts[sextant->first], *amounts[sextant->second]);
    return true;
}

bool Color_Map_Helper::CheckScreenValues(double x, double y, _tagPreviewColors* colors) const
{
    double red = 0.0, green = 0.0, blue = 0.0, cyan = 0.0, magenta = 0.0, yellow = 0.0;
    if (!screenCoordinatesToSliderValues(x, y, red, green, blue, cyan, magenta, yellow))
        return false;
    // Null colors are allowed, which makes the call a plain test of whether the point lies on the
    // disc.
    if (colors != nullptr) {
        colors->red = static_cast<int32_t>(RoundHalfAway(red));
        colors->green = static_cast<int32_t>(RoundHalfAway(green));
        colors->blue = static_cast<int32_t>(RoundHalfAway(blue));
        colors->cyan = static_cast<int32_t>(RoundHalfAway(cyan));
        colors->magenta = static_cast<int32_t>(RoundHalfAway(magenta));
        colors->yellow = static_cast<int32_t>(RoundHalfAway(yellow));
    }
    return true;
}

void Color_Map_Helper::CheckSliderValues(double red, double green, double blue, double cyan, double magenta,
                                         double yellow, double* x, double* y) const
{
    // These values are what the caller receives when the amounts form no valid setting, such as
    // red together with cyan.
    double screenX = -1.0;
    double screenY = -1.0;
    (void)sliderValuesToScreenCoordinates(red, green, blue, cyan, magenta, yellow, screenX, screenY);
    if (x != nullptr)
        *x = RoundHalfAway(screenX);
    if (y != nullptr)
        *y = RoundHalfAway(screenY);
}

// Each signed balance goes to one of two opposite colours as a magnitude: balances of -30, 0 and
// 20 give cyan 30, magenta 0 and blue 20.
_tagPreviewColors KVPreviewColorsFromBalances(int red, int green, int blue)
{
    _tagPreviewColors colors;
    (red > 0 ? colors.red : colors.cyan) = red > 0 ? red : -red;
    (green > 0 ? colors.green : colors.magenta) = green > 0 ? green : -green;
    (blue > 0 ? colors.blue : colors.yellow) = blue > 0 ? blue : -blue;
    return colors;
}

void KVBalancesFromPreviewColors(const _tagPreviewColors& colors, int& red, int& green, int& blue)
{
    // The positive side wins when it is not 0, and its complement is then ignored: red 10 with
    // cyan 5 gives 10. With red 0 and cyan 30 the balance is -30.
    red = colors.red != 0 ? colors.red : -colors.cyan;
    green = colors.green != 0 ? colors.green : -colors.magenta;
    blue = colors.blue != 0 ? colors.blue : -colors.yellow;
}
