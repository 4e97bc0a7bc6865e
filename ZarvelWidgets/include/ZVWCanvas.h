#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "ZarvelExport.h"

// How the framework's design maps onto Qt
// ----------------------------------------
// The framework's geometry is written in the coordinates of the view being
// drawn: a view is "flipped" when y grows downward, otherwise y grows
// upward and a rectangle's y is its visual bottom edge. Qt's widgets are
// always y-down. ZVWCanvas is the one place where the two meet: painters,
// paths and controls compute their geometry in the view's own coordinates
// and hand it to the canvas, which converts it for the QPainter
// (y' = height - y for an unflipped view) and draws.
//
// Lines are centred on the coordinates given and antialiased, so half of a
// 1-point line on a rectangle's edge falls outside it, as the design says.
// Every drawing call saves the QPainter's state and restores it when done:
// a pen width, colour or clip set for one drawing never reaches the next.
// A drawing given no colour (an invalid QColor) uses the QPainter's
// current one: its brush colour to fill, its pen colour to stroke.
class ZARVEL_EXPORT ZVWCanvas {
public:
    ZVWCanvas(QPainter& painter, qreal viewHeight, bool flipped);

    bool IsFlipped() const { return m_flipped; }
    qreal ViewHeight() const { return m_height; }
    QPainter& Painter() { return m_painter; }

    // View coordinates to Qt's, and back.
    QPointF ToQt(const QPointF& point) const;
    QRectF ToQt(const QRectF& rect) const;
    QPainterPath ToQt(const QPainterPath& path) const;
    QRectF FromQt(const QRectF& rect) const;

    void FillRect(const QRectF& rect, const QColor& colour);
    void StrokeRect(const QRectF& rect, const QColor& colour, qreal lineWidth = kDefaultLineWidth);
    void StrokeLine(const QPointF& from, const QPointF& to, const QColor& colour, qreal lineWidth = kDefaultLineWidth);
    void FillPath(const QPainterPath& path, const QColor& colour);
    void StrokePath(const QPainterPath& path, const QColor& colour, qreal lineWidth = kDefaultLineWidth);
    // Draws an image upright into a rectangle of view coordinates.
    void DrawImage(const QRectF& rect, const QImage& image);

    static constexpr qreal kDefaultLineWidth = 1.0;

private:
    QColor FillColour(const QColor& colour) const;
    QColor StrokeColour(const QColor& colour) const;

    QPainter& m_painter;
    qreal m_height;
    bool m_flipped;
};
