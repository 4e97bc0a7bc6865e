#pragma once

#include <cstdint>

// The colour pane's six amounts, 0 to the map's maximum each: red, green,
// blue, cyan, magenta, yellow. At most one side of each pair (red/cyan,
// green/magenta, blue/yellow) is non-zero in a valid setting.
struct _tagPreviewColors {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t cyan = 0;
    int32_t magenta = 0;
    int32_t yellow = 0;
    bool operator==(const _tagPreviewColors&) const = default;
};

// The model keeps one signed balance a pair: positive towards red, green or
// blue, negative towards cyan, magenta or yellow. These turn the three
// balances into the six amounts and back (the red amount, or minus the cyan
// amount when red is 0, and so on).
_tagPreviewColors KVPreviewColorsFromBalances(int red, int green, int blue);
void KVBalancesFromPreviewColors(const _tagPreviewColors& colors, int& red, int& green, int& blue);

// The arithmetic of the colour map: a disc with the six colours on its rim
// in hue order (magenta 30 degrees, red 90, yellow 150, green 210, cyan 270,
// blue 330). A setting of one colour, or of two neighbouring colours, lies
// in the 60-degree sextant between them, further out the larger its
// amounts. Screen points are relative to the disc's centre, in points, y
// up; angles in radians, counter-clockwise from the x axis, in [0, 2 pi).
//
// Sextant codes: 0 no valid setting or a point outside the disc; 1 no
// amount or the centre; 2..7 red, green, blue, cyan, magenta, yellow alone
// (or exactly on that colour's direction); 8 red and magenta, 9 blue and
// magenta, 10 cyan and blue, 11 green and cyan, 12 yellow and green, 13 red
// and yellow.
class Color_Map_Helper {
public:
    static constexpr double kPresence = 0.0001;

    Color_Map_Helper() = default;
    Color_Map_Helper(double maxValue, double maxRadius) : m_maxValue(maxValue), m_maxRadius(maxRadius) {}
    void SetMaxValue(double maxValue, double maxRadius)
    {
        m_maxValue = maxValue;
        m_maxRadius = maxRadius;
    }

    int sliderValuesToSextant(double red, double green, double blue, double cyan, double magenta, double yellow) const;
    int screenCoordinatesToSextant(double x, double y) const;

    static void CartesianToPolar(double x, double y, double& radius, double& angle);
    static void PolarToCartesian(double radius, double angle, double& x, double& y);

    // The screen point of a sextant's pair of amounts: the square of two
    // amounts fills the 60 degrees from the base angle, and settings whose
    // larger amount is equal lie on one circle.
    void quadrantToSextant(double first, double second, double baseAngle, double& x, double& y) const;
    // The inverse: the pair of amounts of a screen point in the sextant
    // that starts at the base angle.
    void sextantToQuadrant(double x, double y, double baseAngle, double& first, double& second) const;

    // False, leaving x and y alone, for an invalid combination.
    bool sliderValuesToScreenCoordinates(double red, double green, double blue, double cyan, double magenta,
                                         double yellow, double& x, double& y) const;
    // False, leaving the amounts alone, for a point outside the disc.
    bool screenCoordinatesToSliderValues(double x, double y, double& red, double& green, double& blue, double& cyan,
                                         double& magenta, double& yellow) const;

    // The whole-number setting of a screen point (halves away from zero);
    // false, with the record untouched, outside the disc.
    bool CheckScreenValues(double x, double y, _tagPreviewColors* colors) const;
    // The whole-number screen point of a setting; (-1, -1) for an invalid
    // combination. Either pointer may be null.
    void CheckSliderValues(double red, double green, double blue, double cyan, double magenta, double yellow, double* x,
                           double* y) const;

private:
    double m_maxValue = 30.0;
    double m_maxRadius = 50.0;
};
