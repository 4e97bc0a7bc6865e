#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

#include <array>

#include "ZVWCanvas.h"
#include "ZarvelExport.h"

// The framework's drawing helpers: path shapes, vertical shading fills,
// colour variants and font metrics corrected for the system font. Paths
// are built in the view's own coordinates (arcs run counter-clockwise with
// y up, as the design draws them) and filled through a ZVWCanvas.
namespace ZVWDrawing {

// A closed rounded rectangle; nothing is appended unless the height is
// above 0. The radius is not limited to half the width or height.
ZARVEL_EXPORT void AppendRoundedRect(QPainterPath& path, const QRectF& rect, qreal radius);
// A closed rectangle with semicircular ends of radius height / 2; nothing
// unless the height is above 0.
ZARVEL_EXPORT void AppendPlate(QPainterPath& path, const QRectF& rect);
// A closed triangle; orientations past 2 point right.
ZARVEL_EXPORT void AppendTriangle(QPainterPath& path, const QRectF& rect, unsigned orientation);
ZARVEL_EXPORT QPainterPath RoundedRectPath(const QRectF& rect, qreal radius);
ZARVEL_EXPORT QPainterPath PlatePath(const QRectF& rect);
ZARVEL_EXPORT QPainterPath TrianglePath(const QRectF& rect, unsigned orientation);

// The shading information of one fill: first colour, second colour and
// their difference, red, green, blue, alpha each.
struct ShadingInfo {
    std::array<float, 12> values{};
};
ZARVEL_EXPORT ShadingInfo MakeShadingInfo(const QColor& first, const QColor& second);
// The evaluation functions: the colour at t in [0, 1].
using ShadedColorFunction = QColor (*)(const ShadingInfo& info, double t);
// First colour at t = 0, second at t = 1.
ZARVEL_EXPORT QColor LinearShadedColor(const ShadingInfo& info, double t);
// First colour at both ends, second at t = 0.5, linear in between.
ZARVEL_EXPORT QColor BilinearShadedColor(const ShadingInfo& info, double t);

// Fills the path with a vertical shading from its bounds' smaller y
// (t = 0: the bottom in an unflipped view, the top in a flipped one) to
// the larger, clipped to the path.
ZARVEL_EXPORT void CustomVerticalFill(ZVWCanvas& canvas, const QPainterPath& path, ShadedColorFunction function,
                                      const QColor& first, const QColor& second);
ZARVEL_EXPORT void LinearGradientFill(ZVWCanvas& canvas, const QPainterPath& path, const QColor& start,
                                      const QColor& end);
// The inner colour at both ends, the outer colour in the middle.
ZARVEL_EXPORT void BilinearGradientFill(ZVWCanvas& canvas, const QPainterPath& path, const QColor& outer,
                                        const QColor& inner);

ZARVEL_EXPORT QColor LighterColor(const QColor& colour);
ZARVEL_EXPORT QColor AccentColor(const QColor& colour);
// The colour at half its alpha.
ZARVEL_EXPORT QColor DisabledColor(const QColor& colour);
ZARVEL_EXPORT QColor LightYellowColor();
ZARVEL_EXPORT QColor ToolTipTextColor();
ZARVEL_EXPORT QColor ToolTipColor();

// Cap and x heights, with the fixed values of the system font family at 9,
// 11 and 13 points.
ZARVEL_EXPORT qreal FixedCapHeight(const QFont& font);
ZARVEL_EXPORT qreal FixedXHeight(const QFont& font);

} // namespace ZVWDrawing
