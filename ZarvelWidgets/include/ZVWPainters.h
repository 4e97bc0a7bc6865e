#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <vector>

#include "ZVWCanvas.h"
#include "ZarvelExport.h"

// Painters: small drawing objects that know a colour (or two) and one way
// of drawing into a rectangle. Painted views (ZVWView) keep an ordered
// list of them and let them draw over their bounds before their own
// content. A painter draws in the view's own coordinates through the
// canvas, which knows whether the view is flipped. Every painter given no
// colour (an invalid one) for a part draws that part alike: in the
// QPainter's current colour (pen to stroke, brush to fill).
class ZARVEL_EXPORT ZVWPainter {
public:
    explicit ZVWPainter(const QColor& colour = {}) : m_paintColor(colour) {}
    virtual ~ZVWPainter() = default;

    const QColor& PaintColor() const { return m_paintColor; }
    void SetPaintColor(const QColor& colour) { m_paintColor = colour; }

    // The base painter draws nothing.
    virtual void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const;

private:
    QColor m_paintColor;
};

using ZVWPainterRef = std::shared_ptr<ZVWPainter>;

// An ordered list of painters that draw in turn with the same rectangle.
// A painter added twice draws twice.
class ZARVEL_EXPORT ZVWPainterList : public ZVWPainter {
public:
    ZVWPainterList() = default;
    explicit ZVWPainterList(std::vector<ZVWPainterRef> painters) : m_painters(std::move(painters)) {}

    void AddPainter(ZVWPainterRef painter);
    // Inserts before the index; an index beyond the count appends nothing
    // and returns false.
    bool InsertPainter(ZVWPainterRef painter, size_t index);
    // Removes every occurrence.
    void RemovePainter(const ZVWPainterRef& painter);
    void RemoveAllPainters() { m_painters.clear(); }
    size_t Count() const { return m_painters.size(); }

    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;

private:
    std::vector<ZVWPainterRef> m_painters;
};

class ZARVEL_EXPORT ZVWFillRectPainter : public ZVWPainter {
public:
    using ZVWPainter::ZVWPainter;
    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;
};

class ZARVEL_EXPORT ZVWFrameRectPainter : public ZVWPainter {
public:
    using ZVWPainter::ZVWPainter;
    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;
};

// A line along one edge of the rectangle: top and bottom are the visual
// edges, whatever the view's flippedness.
class ZARVEL_EXPORT ZVWEdgeLinePainter : public ZVWPainter {
public:
    enum class Edge { Top, Bottom, Left, Right };
    ZVWEdgeLinePainter(Edge edge, const QColor& colour) : ZVWPainter(colour), m_edge(edge) {}
    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;

private:
    Edge m_edge;
};

template <ZVWEdgeLinePainter::Edge edge> class ZVWEdgeLinePainterOf : public ZVWEdgeLinePainter {
public:
    explicit ZVWEdgeLinePainterOf(const QColor& colour) : ZVWEdgeLinePainter(edge, colour) {}
};
using ZVWTopLinePainter = ZVWEdgeLinePainterOf<ZVWEdgeLinePainter::Edge::Top>;
using ZVWBottomLinePainter = ZVWEdgeLinePainterOf<ZVWEdgeLinePainter::Edge::Bottom>;
using ZVWLeftLinePainter = ZVWEdgeLinePainterOf<ZVWEdgeLinePainter::Edge::Left>;
using ZVWRightLinePainter = ZVWEdgeLinePainterOf<ZVWEdgeLinePainter::Edge::Right>;

// A line between two fixed points; the rectangle is ignored.
class ZARVEL_EXPORT ZVWLinePainter : public ZVWPainter {
public:
    ZVWLinePainter(const QColor& colour, const QPointF& from, const QPointF& to)
        : ZVWPainter(colour), m_startPoint(from), m_endPoint(to)
    {
    }
    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;

private:
    QPointF m_startPoint;
    QPointF m_endPoint;
};

// A grip-like divider: black, an outline inset by 2 horizontally, and
// vertical lines every 3 points from the outline's left edge.
class ZARVEL_EXPORT ZVWSpacerPainter : public ZVWPainter {
public:
    using ZVWPainter::ZVWPainter;
    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;
};

// A band with a separating line along its visual bottom edge; the band
// leaves the bottom 2 points to the line.
class ZARVEL_EXPORT ZVWToolbarPainter : public ZVWPainter {
public:
    ZVWToolbarPainter(const QColor& fill, const QColor& stroke) : m_fillColor(fill), m_strokeColor(stroke) {}
    void DrawRect(ZVWCanvas& canvas, const QRectF& rect) const override;

private:
    QColor m_fillColor;
    QColor m_strokeColor;
};

// Makes a painter of the given class with a colour, ready to add to a view.
template <typename Painter> ZVWPainterRef ZVWMakePainter(const QColor& colour)
{
    return std::make_shared<Painter>(colour);
}
