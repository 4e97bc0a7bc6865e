#include "ZVTTransitionFrame.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSwipeBand = 48;    // the soft edge of the swipe, in pixels
constexpr int kCopyBarWidth = 36; // the copy machine's light
constexpr int kNoiseBlock = 6;    // the disintegration's grain
constexpr int kModPeriod = 24;    // the distance between the mod bands
constexpr int kRippleRing = 18;   // the ripple's shining ring
constexpr int kCurlFlap = 70;     // the widest the curled back gets

// How strongly an effect of the change itself (light, flash, shine) shows:
// nothing at either end.
double Swell(double time)
{
    return std::sin(kPi * time);
}

// The same value for a block whatever the frame: the noise the old page
// falls apart in.
double BlockNoise(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xFFFF) / 65536.0;
}

// The new page over the old one, where the path lies.
void DrawToWithin(QPainter& painter, const QImage& to, const QPainterPath& path)
{
    painter.save();
    painter.setClipPath(path);
    painter.drawImage(0, 0, to);
    painter.restore();
}

// The new page, made see-through by the brush's alpha, over the old page.
void DrawToThrough(QPainter& painter, const QImage& to, const QBrush& alpha)
{
    QImage masked = to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter mask(&masked);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.fillRect(masked.rect(), alpha);
    mask.end();
    painter.drawImage(0, 0, masked);
}

void CopyMachine(QPainter& painter, const QImage& to, double time, QSizeF size)
{
    const double x = time * size.width();
    DrawToWithin(painter, to, [&] {
        QPainterPath p;
        p.addRect(0, 0, x, size.height());
        return p;
    }());
    QLinearGradient light(x - kCopyBarWidth / 2.0, 0, x + kCopyBarWidth / 2.0, 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.5, QColor(255, 255, 255, static_cast<int>(230 * Swell(time))));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(x - kCopyBarWidth / 2.0, 0, kCopyBarWidth, size.height()), light);
}

void Disintegrate(QPainter& painter, const QImage& to, double time, QSize size)
{
    QPainterPath blocks;
    for (int y = 0; y < size.height(); y += kNoiseBlock)
        for (int x = 0; x < size.width(); x += kNoiseBlock)
            if (BlockNoise(x / kNoiseBlock, y / kNoiseBlock) < time)
                blocks.addRect(x, y, kNoiseBlock, kNoiseBlock);
    DrawToWithin(painter, to, blocks);
}

void Flash(QPainter& painter, const QImage& to, double time, QSizeF size)
{
    if (time >= 0.5)
        painter.drawImage(0, 0, to);
    const QPointF middle(size.width() / 2, size.height() / 2);
    QRadialGradient flash(middle, std::hypot(size.width(), size.height()) / 2);
    const int strength = static_cast<int>(255 * (time < 0.5 ? 2 * time : 2 * (1 - time)));
    flash.setColorAt(0, QColor(255, 255, 255, strength));
    flash.setColorAt(1, QColor(255, 255, 255, strength * 3 / 4));
    painter.fillRect(QRectF(QPointF(0, 0), size), flash);
}

void Mod(QPainter& painter, const QImage& to, double time, QSizeF size)
{
    // Bands across the diagonal, each as wide as the time allows.
    QPainterPath bands;
    const double width = time * kModPeriod;
    const double span = size.width() + size.height();
    for (double start = -size.height(); start < span; start += kModPeriod) {
        QPolygonF band({QPointF(start, size.height()), QPointF(start + size.height(), 0),
                        QPointF(start + size.height() + width, 0), QPointF(start + width, size.height())});
        bands.addPolygon(band);
    }
    DrawToWithin(painter, to, bands);
}

void PageCurl(QPainter& painter, const QImage& from, const QImage& to, double time, QSizeF size)
{
    // The fold runs at -45 degrees: the points with x + y beyond it have
    // been uncovered.
    const double span = size.width() + size.height();
    const double fold = (1 - time) * span;
    const auto beyond = [&](double offset) {
        QPainterPath path;
        path.addPolygon(QPolygonF({QPointF(fold + offset, 0), QPointF(span, 0), QPointF(span, span), QPointF(0, span),
                                   QPointF(0, fold + offset)}));
        return path;
    };
    DrawToWithin(painter, to, beyond(0));
    // The page's back, on this side of the fold: the old page seen from
    // behind (mirrored), under the shine of its curve.
    const double flap = std::min(time * span, static_cast<double>(kCurlFlap)) * Swell(std::min(time * 2, 0.5));
    if (flap < 1)
        return;
    QPainterPath back = beyond(-flap).subtracted(beyond(0));
    painter.save();
    painter.setClipPath(back);
    painter.setOpacity(0.35);
    painter.drawImage(0, 0, from.mirrored(true, false));
    painter.setOpacity(1);
    QLinearGradient shine(QPointF(fold / 2 - flap / 2, fold / 2 - flap / 2), QPointF(fold / 2, fold / 2));
    shine.setColorAt(0, QColor(70, 70, 70, 200));
    shine.setColorAt(0.6, QColor(250, 250, 250, 190));
    shine.setColorAt(1, QColor(140, 140, 140, 220));
    painter.fillPath(back, shine);
    painter.restore();
}

void Swipe(QPainter& painter, const QImage& to, double time, QSizeF size)
{
    const double edge = time * (size.width() + kSwipeBand) - kSwipeBand;
    QLinearGradient alpha(edge, 0, edge + kSwipeBand, 0);
    alpha.setColorAt(0, QColor(0, 0, 0, 255));
    alpha.setColorAt(1, QColor(0, 0, 0, 0));
    DrawToThrough(painter, to, alpha);
}

void Ripple(QPainter& painter, const QImage& to, double time, QSizeF size)
{
    const QPointF middle(size.width() / 2, size.height() / 2);
    const double radius = time * (std::hypot(size.width(), size.height()) / 2 + kRippleRing);
    QPainterPath inside;
    inside.addEllipse(middle, radius, radius);
    DrawToWithin(painter, to, inside);
    if (radius < 1)
        return;
    QRadialGradient ring(middle, radius + kRippleRing / 2.0);
    const double ringStart = std::max(0.0, (radius - kRippleRing / 2.0) / (radius + kRippleRing / 2.0));
    const int shine = static_cast<int>(200 * Swell(time));
    ring.setColorAt(0, QColor(255, 255, 255, 0));
    ring.setColorAt(ringStart, QColor(255, 255, 255, 0));
    ring.setColorAt((ringStart + 1) / 2, QColor(255, 255, 255, shine));
    ring.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(QPointF(0, 0), size), ring);
}

} // namespace

QImage ZVTTransitionFrame(int style, const QImage& from, const QImage& to, double time)
{
    if (time >= 1 || from.size() != to.size())
        return to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    time = std::max(time, 0.0);
    QImage frame = from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize size = frame.size();
    switch (style) {
    case 0:
        CopyMachine(painter, to, time, size);
        break;
    case 1:
        Disintegrate(painter, to, time, size);
        break;
    case 2:
        painter.setOpacity(time);
        painter.drawImage(0, 0, to);
        break;
    case 3:
        Flash(painter, to, time, size);
        break;
    case 4:
        Mod(painter, to, time, size);
        break;
    case 5:
        PageCurl(painter, from, to, time, size);
        break;
    case 7:
        Swipe(painter, to, time, size);
        break;
    default:
        Ripple(painter, to, time, size);
        break;
    }
    return frame;
}
