/*
 * Draws simple decorations for a rectangle: fills, frames, edge lines, a striped spacer and a
 * toolbar band. A painter list passes the same rectangle to its painters in order, so later ones
 * cover earlier ones. Edge lines and the toolbar ask the canvas whether it is flipped, to find the
 * visual top or bottom.
 */
#include "ZVWPainters.h"

#include <algorithm>

void ZVWPainter::DrawRect(ZVWCanvas&, const QRectF&) const {}

void ZVWPainterList::AddPainter(ZVWPainterRef painter)
{
    m_painters.push_back(std::move(painter));
}

bool ZVWPainterList::InsertPainter(ZVWPainterRef painter, size_t index)
{
    // An index equal to the size appends; a larger one leaves the list unchanged.
    if (index > m_painters.size())
        return false;
    m_painters.insert(m_painters.begin() + static_cast<std::ptrdiff_t>(index), std::move(painter));
    return true;
}

void ZVWPainterList::RemovePainter(const ZVWPainterRef& painter)
{
    // Takes out each entry equal to the given one, not just the first, and keeps the order of the
    // rest.
    m_painters.erase(std::remove(m_painters.begin(), m_painters.end(), painter), m_painters.end());
}

void ZVWPainterList::DrawRect(ZVWCanvas& canvas, const QRectF& rect) const
{
    for (const ZVWPainterRef& painter : m_painters)
        painter->DrawRect(canvas, rect);
}

void ZVWFillRectPainter::DrawRect(ZVWCanvas& canvas, const QRectF& rect) const
{
    canvas.FillRect(rect, PaintColor());
}

void ZVWFrameRectPainter::DrawRect(ZVWCanvas& canvas, const QRectF& rect) const
{
    canvas.StrokeRect(rect, PaintColor());
}

void ZVWEdgeLinePainter::DrawRect(ZVWCanvas& canvas, const QRectF& rect) const
{
    const qreal left = rect.x();
    const qreal right = rect.x() + rect.width();
    const qreal low = rect.y();
    const qreal high = rect.y() + rect.height();
    // In a flipped view the visual top is the smaller y.
    const qreal top = canvas.IsFlipped() ? low : high;
    const qreal bottom = canvas.IsFlipped() ? high : low;
    switch (m_edge) {
    case Edge::Top:
        canvas.StrokeLine({left, top}, {right, top}, PaintColor());
        break;
    case Edge::Bottom:
        canvas.StrokeLine({left, bottom}, {right, bottom}, PaintColor());
        break;
    case Edge::Left:
        canvas.StrokeLine({left, low}, {left, high}, PaintColor());
        break;
    case Edge::Right:
        canvas.StrokeLine({right, low}, {right, high}, PaintColor());
        break;
    }
}

void ZVWLinePainter::DrawRect(ZVWCanvas& canvas, const QRectF&) const
{
    canvas.StrokeLine(m_startPoint, m_endPoint, PaintColor());
}

void ZVWSpacerPainter::DrawRect(ZVWCanvas& canvas, const QRectF& rect) const
{
    canvas.FillRect(rect, Qt::black);
    const QRectF inset(rect.x() + 2, rect.y(), rect.width() - 4, rect.height());
    canvas.StrokeRect(inset, PaintColor());
    // From x 0, a width of 13 gives an inset from 2 to 11 and lines at 2, 5 and 8; at a width of 4
    // or less there are none.
    for (qreal x = inset.x(); x < inset.x() + inset.width(); x += 3.0)
        canvas.StrokeLine({x, rect.y()}, {x, rect.y() + rect.height()}, PaintColor());
}

void ZVWToolbarPainter::DrawRect(ZVWCanvas& canvas, const QRectF& rect) const
{
    const bool flipped = canvas.IsFlipped();
    const qreal lineY = flipped ? rect.y() + rect.height() : rect.y();
    // The band stops 2 short of the line's edge, so filling it last leaves the line visible. For y
    // 0 and height 30 the band covers 2 to 30 with the line at 0, or 0 to 28 with the line at 30
    // when flipped.
    const QRectF band(rect.x(), flipped ? rect.y() : rect.y() + 2, rect.width(), rect.height() - 2);
    canvas.StrokeLine({rect.x(), lineY}, {rect.x() + rect.width(), lineY}, m_strokeColor);
    canvas.FillRect(band, m_fillColor);
}
