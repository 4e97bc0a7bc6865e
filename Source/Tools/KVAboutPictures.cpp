// The pictures outside the windows' controls: the disclosure triangle of the
// preview's labels (a raw resource the preview reads into a texture) and
// the product's box shot for its about box: a box seen from one corner,
// its front showing the product's emblem (the two halves of a photo, the
// grey before and the coloured after, under a tone curve).
#include "KVPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kDisclosureSide = 16;
constexpr int kBoxShotWidth = 180;
constexpr int kBoxShotHeight = 220;

QImage Disclosure()
{
    QImage picture = KVBlankPicture(kDisclosureSide, kDisclosureSide);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(3.5, 5.0);
    triangle.lineTo(12.5, 5.0);
    triangle.lineTo(8.0, 11.5);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(40, 40, 40, 200), 1.0));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawPath(triangle);
    return picture;
}

// The emblem on the box's front, in the rectangle given.
void Emblem(QPainter& painter, const QRectF& area)
{
    const QRectF before(area.left(), area.top(), area.width() / 2, area.height());
    const QRectF after(area.center().x(), area.top(), area.width() / 2, area.height());
    QLinearGradient grey(before.topLeft(), before.bottomLeft());
    grey.setColorAt(0, QColor(190, 190, 190));
    grey.setColorAt(1, QColor(90, 90, 90));
    painter.fillRect(before, grey);
    QLinearGradient warm(after.topLeft(), after.bottomLeft());
    warm.setColorAt(0, QColor(120, 190, 240));
    warm.setColorAt(0.55, QColor(250, 210, 120));
    warm.setColorAt(1, QColor(200, 90, 40));
    painter.fillRect(after, warm);
    QPainterPath curve;
    curve.moveTo(area.bottomLeft());
    curve.cubicTo(QPointF(area.left() + area.width() * 0.45, area.bottom()),
                  QPointF(area.left() + area.width() * 0.55, area.top()), area.topRight());
    painter.setPen(QPen(Qt::white, 3.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.setPen(QPen(QColor(20, 20, 20), 1.5));
    painter.drawRect(area);
}

QImage ProductBoxShot()
{
    QImage picture = KVBlankPicture(kBoxShotWidth, kBoxShotHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF front(14, 30, 130, 176);
    const double depth = 26;
    // The side and the top, darker than the front.
    QPolygonF side({front.topRight(), front.topRight() + QPointF(depth, -depth * 0.7),
                    front.bottomRight() + QPointF(depth, -depth * 0.7), front.bottomRight()});
    QPolygonF top({front.topLeft(), front.topLeft() + QPointF(depth, -depth * 0.7),
                   front.topRight() + QPointF(depth, -depth * 0.7), front.topRight()});
    painter.setPen(QPen(QColor(15, 25, 40), 1.0));
    painter.setBrush(QColor(22, 48, 86));
    painter.drawPolygon(side);
    painter.setBrush(QColor(60, 100, 150));
    painter.drawPolygon(top);
    QLinearGradient face(front.topLeft(), front.bottomRight());
    face.setColorAt(0, QColor(44, 88, 150));
    face.setColorAt(1, QColor(18, 40, 80));
    painter.setBrush(face);
    painter.drawRect(front);
    Emblem(painter, QRectF(front.left() + 18, front.top() + 34, front.width() - 36, front.width() - 36));
    // The band where a shelf label would be.
    painter.fillRect(QRectF(front.left(), front.bottom() - 34, front.width(), 16), QColor(232, 176, 92));
    return picture;
}

const KVPicture kRawPictures[] = {{"disclosure", &Disclosure}};
const KVPicture kBoxShotPictures[] = {{"ProductBoxShot", &ProductBoxShot}};

} // namespace

std::span<const KVPicture> KVRawPictures()
{
    return kRawPictures;
}

std::span<const KVPicture> KVBoxShotPictures()
{
    return kBoxShotPictures;
}
