/*
 * Builds rounded, plate and triangular outlines, fills paths with vertical gradients, derives
 * button colours and evens out font heights. The append functions add one closed subpath to a
 * caller's path, and the path functions wrap them around a fresh one. A gradient fill packs two
 * colours into a ShadingInfo, samples it through a function pointer and paints the path's bounds
 * under a clip. Some colour and font helpers also read the application's palette or system font.
 */
#include "ZVWDrawing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace ZVWDrawing {

namespace {

// An arc of the y-up design: QPainterPath measures angles with y down, so
// the angles are negated.
void ArcTo(QPainterPath& path, const QPointF& centre, qreal radius, qreal fromDegrees, qreal toDegrees)
{
    if (radius <= 0) {
        // Qt draws no arc of an empty box: the corner itself.
        path.lineTo(centre);
        return;
    }
    // The sweep is brought into the range above 0 up to 360, so the arc runs the same way round
    // for any pair of angles: 270 to 90 gives -180, then 180. Equal angles give a full circle.
    qreal sweep = toDegrees - fromDegrees;
    while (sweep <= 0)
        sweep += 360;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -fromDegrees, -sweep);
}

} // namespace

void AppendRoundedRect(QPainterPath& path, const QRectF& r, qreal radius)
{
    // Written as a negated test so that a NaN height is refused too; the path is then left
    // untouched.
    if (!(r.height() > 0))
        return;
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    path.moveTo(x, y + radius);
    ArcTo(path, {x + radius, y + radius}, radius, 180, 270);
    ArcTo(path, {x + w - radius, y + radius}, radius, 270, 360);
    ArcTo(path, {x + w - radius, y + h - radius}, radius, 0, 90);
    ArcTo(path, {x + radius, y + h - radius}, radius, 90, 180);
    path.closeSubpath();
}

void AppendPlate(QPainterPath& path, const QRectF& r)
{
    if (!(r.height() > 0))
        return;
    // The caps take half the height as radius: a 100 by 20 plate gets half circles centred at x 10
    // and 90. The left one runs from the larger y to the smaller, the right one back.
    const qreal radius = r.height() / 2;
    path.moveTo(r.x() + radius, r.y() + r.height());
    ArcTo(path, {r.x() + radius, r.y() + radius}, radius, 90, 270);
    ArcTo(path, {r.x() + r.width() - radius, r.y() + radius}, radius, 270, 90);
    path.closeSubpath();
}

void AppendTriangle(QPainterPath& path, const QRectF& r, unsigned orientation)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const qreal midX = (x + w + x) / 2;
    const qreal midY = (y + (y + h)) / 2;
    std::array<QPointF, 3> points;
    // The apex lies at the larger y for 0, at the smaller y for 1, on the left side for 2 and on
    // the right side for other values.
    switch (orientation) {
    case 0: points = {QPointF(x, y), QPointF(midX, y + h), QPointF(x + w, y)}; break;
    case 1: points = {QPointF(x, y + h), QPointF(midX, y), QPointF(x + w, y + h)}; break;
    case 2: points = {QPointF(x + w, y + h), QPointF(x + w, y), QPointF(x, midY)}; break;
    default: points = {QPointF(x, y), QPointF(x, y + h), QPointF(x + w, midY)}; break;
    }
    path.moveTo(points[0]);
    path.lineTo(points[1]);
    path.lineTo(points[2]);
    path.closeSubpath();
}

QPainterPath RoundedRectPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    AppendRoundedRect(path, rect, radius);
    return path;
}

QPainterPath PlatePath(const QRectF& rect)
{
    QPainterPath path;
    AppendPlate(path, rect);
    return path;
}

QPainterPath TrianglePath(const QRectF& rect, unsigned orientation)
{
    QPainterPath path;
    AppendTriangle(path, rect, orientation);
    return path;
}

// Packs the components of the first colour, the second colour and their difference, in that order.
// Red going from 0.2 to 0.8 fills slots 0, 4 and 8 with 0.2, 0.8 and 0.6.
ShadingInfo MakeShadingInfo(const QColor& first, const QColor& second)
{
    // An invalid colour contributes zero components.
    auto components = [](const QColor& colour) -> std::array<float, 4> {
        if (!colour.isValid())
            return {0, 0, 0, 0};
        const QColor rgb = colour.toRgb();
        return {static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()), static_cast<float>(rgb.blueF()),
                static_cast<float>(rgb.alphaF())};
    };
    const auto a = components(first);
    const auto b = components(second);
    ShadingInfo info;
    for (int k = 0; k < 4; ++k) {
        info.values[k] = a[k];
        info.values[4 + k] = b[k];
        info.values[8 + k] = b[k] - a[k];
    }
    return info;
}

namespace {

QColor ColourAt(const ShadingInfo& info, double u)
{
    std::array<double, 4> c{};
    for (int k = 0; k < 4; ++k)
        c[k] = std::clamp(info.values[k] + u * info.values[8 + k], 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                            static_cast<float>(c[3]));
}

} // namespace

QColor LinearShadedColor(const ShadingInfo& info, double t) { return ColourAt(info, t); }

QColor BilinearShadedColor(const ShadingInfo& info, double t)
{
    // A tent: t of 0, 0.25, 0.5 and 1 gives u of 0, 0.5, 1 and 0, so the first colour sits at both
    // ends and the second in the middle.
    const double u = t <= 0.5 ? 2 * t : 2 - 2 * t;
    return ColourAt(info, u);
}

void CustomVerticalFill(ZVWCanvas& canvas, const QPainterPath& path, ShadedColorFunction function,
                        const QColor& first, const QColor& second)
{
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return;
    const ShadingInfo info = MakeShadingInfo(first, second);
    QLinearGradient gradient(canvas.ToQt(QPointF(0, bounds.top())), canvas.ToQt(QPointF(0, bounds.bottom())));
    // Stops at every sixteenth: both evaluation functions are piecewise
    // linear with a knee at 0.5, so the gradient is exact.
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        gradient.setColorAt(t, function(info, t));
    }
    QPainter& painter = canvas.Painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The clip gives the fill its shape and is intersected with the clip already set; restore()
    // drops it along with the render hint.
    painter.setClipPath(canvas.ToQt(path), Qt::IntersectClip);
    painter.fillRect(canvas.ToQt(bounds), gradient);
    painter.restore();
}

void LinearGradientFill(ZVWCanvas& canvas, const QPainterPath& path, const QColor& start, const QColor& end)
{
    CustomVerticalFill(canvas, path, &LinearShadedColor, start, end);
}

void BilinearGradientFill(ZVWCanvas& canvas, const QPainterPath& path, const QColor& outer, const QColor& inner)
{
    // The colours go in swapped: inner is reached at the top and bottom of the bounds and outer at
    // mid height.
    CustomVerticalFill(canvas, path, &BilinearShadedColor, inner, outer);
}

QColor LighterColor(const QColor& colour)
{
    const QColor hsv = colour.toHsv();
    const double hue = std::max(0.0, static_cast<double>(hsv.hsvHueF()));
    double saturation = hsv.hsvSaturationF();
    double brightness = hsv.valueF();
    // Brightness 0.5 becomes 0.75, 0.8 would reach 1.14 and is capped at 1, and 0.4 or less
    // becomes 0.6. From 0.9 up it goes straight to 1 and the saturation changes as well: 0.8 drops
    // to 0.3, while 0.05 rises to 0.3.
    if (brightness > 0.4) {
        if (brightness < 0.9) {
            brightness += 0.3 * brightness + 0.1;
        } else {
            brightness = 1.0;
            saturation = saturation > 0.12 ? std::max(0.0, saturation - 0.1 - 0.5 * saturation) : saturation + 0.25;
        }
    } else {
        brightness = 0.6;
    }
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(std::min(saturation, 1.0)),
                            static_cast<float>(std::min(brightness, 1.0)), hsv.alphaF());
}

QColor AccentColor(const QColor& colour)
{
    const QColor hsv = colour.toHsv();
    // A bright enough colour is fully saturated and halved in value, 0.8 to 0.4. A darker one is
    // replaced by the hue and alpha of the palette's highlight at full saturation and value.
    if (hsv.valueF() > 0.3)
        return QColor::fromHsvF(std::max(0.0f, hsv.hsvHueF()), 1.0f, hsv.valueF() * 0.5f, hsv.alphaF());
    const QColor tint = QApplication::palette().color(QPalette::Highlight).toHsv();
    return QColor::fromHsvF(std::max(0.0f, tint.hsvHueF()), 1.0f, 1.0f, tint.alphaF());
}

QColor DisabledColor(const QColor& colour)
{
    QColor result = colour;
    result.setAlphaF(colour.alphaF() * 0.5f);
    return result;
}

QColor LightYellowColor() { return QColor::fromHsvF(0.2f, 0.2f, 1.0f, 1.0f); }

QColor ToolTipTextColor()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
               ? QApplication::palette().color(QPalette::ToolTipText)
               : QColor(Qt::black);
}

QColor ToolTipColor()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
               ? QApplication::palette().color(QPalette::ToolTipBase)
               : LightYellowColor();
}

namespace {

bool IsSystemFamily(const QFont& font)
{
    return font.family() == QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

int RoundedSize(const QFont& font) { return static_cast<int>(std::lround(font.pointSizeF())); }

} // namespace

qreal FixedCapHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal capHeight = metrics.capHeight();
    // Sizes 9, 11 and 13 of the system family are corrected only where the font reports a cap
    // height equal to its ascent. A font set in pixels has a point size of -1 and matches none of
    // them.
    if (capHeight != metrics.ascent() || !IsSystemFamily(font))
        return capHeight;
    switch (RoundedSize(font)) {
    case 9: return 7.0;
    case 11: return 8.0;
    case 13: return 9.5;
    default: return capHeight;
    }
}

qreal FixedXHeight(const QFont& font)
{
    if (IsSystemFamily(font)) {
        const int size = RoundedSize(font);
        if (size == 9 || size == 11 || size == 13)
            return size * 0.628418;
    }
    return QFontMetricsF(font).xHeight();
}

} // namespace ZVWDrawing
