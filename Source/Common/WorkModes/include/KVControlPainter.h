#pragma once

#include <string>
#include <vector>

#include "KVViewGeometry.h"

// A colour with components from 0 to 1.
struct KVColor {
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
    bool operator==(const KVColor&) const = default;

    static KVColor Grey(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    static KVColor FromBytes(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0, 1.0}; }
};

// What the preview controls draw, in the coordinates of the view they draw
// in (points, y up). Images are the filter's named pictures; a painter that
// cannot find one draws nothing for it and gives it the zero size. Text is
// drawn in the platform's default font, from the top of its rectangle.
class KVControlPainter {
public:
    enum class Alignment { kLeft, kCentre, kRight };

    virtual ~KVControlPainter() = default;

    virtual void FillRect(const KVRect& rect, const KVColor& color) = 0;
    // A frame of the given line width inside the rectangle.
    virtual void FrameRect(const KVRect& rect, const KVColor& color, double lineWidth) = 0;
    virtual void FillRoundedRect(const KVRect& rect, double radius, const KVColor& color) = 0;
    virtual void FillPolygon(const std::vector<KVPoint>& corners, const KVColor& color) = 0;
    virtual void StrokeLine(const KVPoint& from, const KVPoint& to, const KVColor& color, double width) = 0;
    // From the first colour at the rectangle's bottom (vertical) or left
    // edge to the second at the opposite edge.
    virtual void FillGradient(const KVRect& rect, const KVColor& first, const KVColor& second, bool vertical) = 0;
    virtual void DrawText(const std::string& text, const KVRect& rect, const KVColor& color, Alignment alignment) = 0;
    // The whole image scaled into the rectangle, over what is there.
    virtual void DrawImage(const std::string& name, const KVRect& rect) = 0;
    virtual KVSize ImageSize(const std::string& name) = 0;
};
