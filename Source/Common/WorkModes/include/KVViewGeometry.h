#pragma once

// Points and rectangles of the work-mode views: doubles in points, origin
// at the lower left, y growing upwards. A rectangle contains the points on
// its lower and left edges, not those on its upper and right edges.
struct KVPoint {
    double x = 0.0, y = 0.0;
    bool operator==(const KVPoint&) const = default;
};

struct KVSize {
    double width = 0.0, height = 0.0;
    bool operator==(const KVSize&) const = default;
};

struct KVRect {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    bool operator==(const KVRect&) const = default;

    double MaxX() const { return x + width; }
    double MaxY() const { return y + height; }
    KVPoint Centre() const { return {x + width / 2, y + height / 2}; }
    KVSize Size() const { return {width, height}; }
    bool Contains(const KVPoint& p) const { return p.x >= x && p.x < MaxX() && p.y >= y && p.y < MaxY(); }
    // Shrunk by dx at the left and right and by dy at the bottom and top
    // (grown for negative amounts).
    KVRect Inset(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
};
