/*
 * Gathers the usable control points as knots between two fixed ends, then fills the table in one
 * walk from left to right, in which the current segment only moves forward.
 */
#include "CurveCreation_Helper.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool CurveCreation_Helper::GetOutputPointsForCurvePoint(const std::map<int32_t, int32_t>& points, uint8_t* out)
{
    if (out == nullptr)
        return false;
    struct Knot {
        double x, y;
    };
    std::vector<Knot> knots{{0.0, 0.0}};
    for (const auto& [input, output] : points)
        if (input >= 0 && input <= 255)
            knots.push_back({static_cast<double>(input), static_cast<double>(std::clamp(output, 0, 255))});
    knots.push_back({256.0, 256.0});

    // Column 0 always meets the path's start at the top.
    out[0] = 0;
    size_t segment = 0;
    for (int x = 1; x < 256; ++x) {
        // The end knot at 256 stops this loop inside the list, since x stays below 256. With the
        // single point (128, 64), x = 64 lies in the first segment and gives 32.
        while (knots[segment + 1].x < x)
            ++segment;
        const Knot& a = knots[segment];
        const Knot& b = knots[segment + 1];
        const double y = b.x == a.x ? std::min(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        out[x] = static_cast<uint8_t>(std::clamp(std::lround(y), 0L, 255L));
    }
    return true;
}
