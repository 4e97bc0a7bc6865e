#pragma once

#include <cstdint>

// The geometric records every subsystem passes around. Right and bottom
// are exclusive.
struct VRect {
    int32_t top, left, bottom, right;
    bool operator==(const VRect&) const = default;
};

struct VPoint {
    int32_t v, h;  // vertical first
    bool operator==(const VPoint&) const = default;
};

struct VRectf {
    float top, left, bottom, right;
    bool operator==(const VRectf&) const = default;
};

struct Vec2 {
    float x, y;  // x horizontal
    bool operator==(const Vec2&) const = default;
};

// The platform's 16-bit rectangle, used by the blurs' clipping.
struct Rect {
    int16_t top, left, bottom, right;
    bool operator==(const Rect&) const = default;
};

static_assert(sizeof(VRect) == 16 && sizeof(VPoint) == 8 && sizeof(VRectf) == 16 && sizeof(Vec2) == 8 &&
              sizeof(Rect) == 8);
