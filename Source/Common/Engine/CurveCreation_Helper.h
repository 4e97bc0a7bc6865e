#pragma once

#include <cstdint>
#include <map>

// Turns a tone curve, the user's control points of one channel (input
// level -> output level), into a 256-entry output table: the polyline from
// (0, 0) through the points in key order to (256, 256), read at every
// level. Evaluated directly rather than by drawing the path and reading the
// picture back, so the table does not depend on a rasteriser.
class CurveCreation_Helper {
public:
    // Points outside 0..255 are ignored, outputs clamped to 0..255.
    static bool GetOutputPointsForCurvePoint(const std::map<int32_t, int32_t>& points, uint8_t* out);
};
