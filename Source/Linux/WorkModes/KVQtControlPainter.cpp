/*
 * Draws shapes, text and images through a QPainter for callers that work in KV coordinates; ToQt
 * converts each point and rectangle with the view's height. A method sets the pen and brush it
 * depends on, so the calls can come in any order, but the painter's earlier pen and brush are not
 * restored. The painter is used by reference and must outlive this object.
 */
#include "KVQtControlPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include "KVQtControlImages.h"
#include "KVQtCoordinates.h"

using KVQtCoordinates::ToQt;

namespace {

QColor ToQColor(const KVColor& color)
{
    // The components are fractions from 0 to 1, not bytes.
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

} // namespace

KVQtControlPainter::KVQtControlPainter(QPainter& painter, double viewHeight, KVQtControlImages& images)
    : m_painter(painter), m_viewHeight(viewHeight), m_images(images)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
}

void KVQtControlPainter::FillRect(const KVRect& rect, const KVColor& color)
{
    m_painter.fillRect(ToQt(rect, m_viewHeight), ToQColor(color));
}

// The line lies inside the rectangle.
void KVQtControlPainter::FrameRect(const KVRect& rect, const KVColor& color, double lineWidth)
{
    // Qt centres a pen on its path, so the path moves in by half the width: a line of 2 in a
    // rectangle of 100 by 50 follows a path of 98 by 48.
    const double half = lineWidth / 2;
    QPen pen(ToQColor(color), lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(ToQt(rect, m_viewHeight).adjusted(half, half, -half, -half));
}

void KVQtControlPainter::FillRoundedRect(const KVRect& rect, double radius, const KVColor& color)
{
    // With a pen left from an earlier call, an outline would be drawn as well.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(color));
    m_painter.drawRoundedRect(ToQt(rect, m_viewHeight), radius, radius);
}

void KVQtControlPainter::FillPolygon(const std::vector<KVPoint>& corners, const KVColor& color)
{
    QPolygonF polygon;
    for (const KVPoint& corner : corners)
        polygon << ToQt(corner, m_viewHeight);
    // drawPolygon joins the last corner to the first, so callers need not repeat it.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(color));
    m_painter.drawPolygon(polygon);
}

void KVQtControlPainter::StrokeLine(const KVPoint& from, const KVPoint& to, const KVColor& color, double width)
{
    // A flat cap ends the line exactly at its points; Qt's default square cap would add half the
    // width at each end.
    m_painter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(ToQt(from, m_viewHeight), ToQt(to, m_viewHeight));
}

void KVQtControlPainter::FillGradient(const KVRect& rect, const KVColor& first, const KVColor& second, bool vertical)
{
    const QRectF area = ToQt(rect, m_viewHeight);
    // A vertical gradient starts at the bottom edge, so the first colour is below; a horizontal
    // one starts at the left.
    QLinearGradient gradient = vertical ? QLinearGradient(area.bottomLeft(), area.topLeft())
                                        : QLinearGradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0.0, ToQColor(first));
    gradient.setColorAt(1.0, ToQColor(second));
    m_painter.fillRect(area, gradient);
}

void KVQtControlPainter::DrawText(const std::string& text, const KVRect& rect, const KVColor& color,
                                  Alignment alignment)
{
    const Qt::Alignment horizontal = alignment == Alignment::kLeft     ? Qt::AlignLeft
                                     : alignment == Alignment::kCentre ? Qt::AlignHCenter
                                                                       : Qt::AlignRight;
    m_painter.setPen(ToQColor(color));
    // No wrap flag is given, so a long line is not broken to fit the rectangle.
    m_painter.drawText(ToQt(rect, m_viewHeight), static_cast<int>(horizontal | Qt::AlignTop),
                       QString::fromStdString(text));
}

void KVQtControlPainter::DrawImage(const std::string& name, const KVRect& rect)
{
    // The image is scaled to fill the rectangle; a name without an image draws nothing.
    if (const QImage* image = m_images.Image(name))
        m_painter.drawImage(ToQt(rect, m_viewHeight), *image);
}

KVSize KVQtControlPainter::ImageSize(const std::string& name)
{
    const QImage* image = m_images.Image(name);
    return image != nullptr ? KVSize{static_cast<double>(image->width()), static_cast<double>(image->height())}
                            : KVSize{};
}
