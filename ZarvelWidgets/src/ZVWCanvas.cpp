/*
 * Draws on a QPainter in a view's own coordinates, turning y-up geometry into Qt's y-down geometry
 * unless the view is flipped. Each drawing call saves the painter, sets what it needs, converts
 * the shape and restores, so callers find their pen, brush and hints unchanged. An invalid colour
 * means the painter's current one.
 */
#include "ZVWCanvas.h"

#include <QImage>
#include <QPen>
#include <QTransform>

// The painter is held by reference and must outlive the canvas. The height is fixed here, so a
// resized view needs a new canvas.
ZVWCanvas::ZVWCanvas(QPainter& painter, qreal viewHeight, bool flipped)
    : m_painter(painter), m_height(viewHeight), m_flipped(flipped)
{
}

QPointF ZVWCanvas::ToQt(const QPointF& point) const
{
    return m_flipped ? point : QPointF(point.x(), m_height - point.y());
}

QRectF ZVWCanvas::ToQt(const QRectF& rect) const
{
    if (m_flipped)
        return rect;
    // The height is subtracted as well because the origin moves from the lower to the upper
    // corner: in a view 100 high, y = 10 with height 20 becomes 70, and 70 becomes 10 again.
    return QRectF(rect.x(), m_height - rect.y() - rect.height(), rect.width(), rect.height());
}

QPainterPath ZVWCanvas::ToQt(const QPainterPath& path) const
{
    if (m_flipped)
        return path;
    return QTransform(1, 0, 0, -1, 0, m_height).map(path);
}

// The conversion is its own inverse.
QRectF ZVWCanvas::FromQt(const QRectF& rect) const
{
    return ToQt(rect);
}

QColor ZVWCanvas::FillColour(const QColor& colour) const
{
    return colour.isValid() ? colour : m_painter.brush().color();
}

QColor ZVWCanvas::StrokeColour(const QColor& colour) const
{
    // Callers must ask for this before they set their own pen, as StrokeRect does while building
    // it.
    return colour.isValid() ? colour : m_painter.pen().color();
}

void ZVWCanvas::FillRect(const QRectF& rect, const QColor& colour)
{
    m_painter.save();
    m_painter.fillRect(ToQt(rect), FillColour(colour));
    m_painter.restore();
}

namespace {

QPen LinePen(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    // A flat cap ends a line exactly at its end points; Qt's default square cap would lengthen it
    // by half the width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void ZVWCanvas::StrokeRect(const QRectF& rect, const QColor& colour, qreal lineWidth)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(LinePen(StrokeColour(colour), lineWidth));
    // Otherwise drawRect would also fill the rectangle with whatever brush the caller had set.
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(ToQt(rect));
    m_painter.restore();
}

void ZVWCanvas::StrokeLine(const QPointF& from, const QPointF& to, const QColor& colour, qreal lineWidth)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(LinePen(StrokeColour(colour), lineWidth));
    m_painter.drawLine(ToQt(from), ToQt(to));
    m_painter.restore();
}

void ZVWCanvas::FillPath(const QPainterPath& path, const QColor& colour)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.fillPath(ToQt(path), FillColour(colour));
    m_painter.restore();
}

void ZVWCanvas::StrokePath(const QPainterPath& path, const QColor& colour, qreal lineWidth)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.strokePath(ToQt(path), LinePen(StrokeColour(colour), lineWidth));
    m_painter.restore();
}

void ZVWCanvas::DrawImage(const QRectF& rect, const QImage& image)
{
    if (image.isNull())
        return;
    m_painter.save();
    // Keeps a composition mode left on the painter from changing how the image is blended.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.drawImage(ToQt(rect), image);
    m_painter.restore();
}
