// The full-control window's own pictures: the five faces of the view-mode
// button (one photo, the before and after beside or above each other, or
// one photo split between them) and the product's logo. A "before" half is
// drawn grey, an "after" half in colour, so the faces tell the layouts
// apart at a glance.
#include "KVPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kViewModeWidth = 32;
constexpr int kViewModeHeight = 20;
constexpr QColor kViewModeFrame(16, 16, 16);
constexpr QColor kViewModeBefore(150, 150, 150);
constexpr QColor kViewModeAfter(232, 176, 92);

// One photo face: a framed rectangle filled with the colour of its side.
void ViewModeFace(QPainter& painter, const QRectF& frame, const QColor& fill)
{
    painter.setPen(QPen(kViewModeFrame, 1));
    painter.setBrush(fill);
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Draws one layout: the photos' frames, then the line of a split.
template <class Layout> QImage ViewModePicture(Layout layout)
{
    QImage picture = KVBlankPicture(kViewModeWidth, kViewModeHeight);
    QPainter painter(&picture);
    layout(painter, QRectF(2, 2, kViewModeWidth - 4, kViewModeHeight - 4));
    return picture;
}

QImage PreviewSingle()
{
    return ViewModePicture([](QPainter& painter, const QRectF& area) { ViewModeFace(painter, area, kViewModeAfter); });
}

QImage PreviewSideBySideHoriz()
{
    return ViewModePicture([](QPainter& painter, const QRectF& area) {
        const double half = (area.width() - 2) / 2;
        ViewModeFace(painter, QRectF(area.left(), area.top(), half, area.height()), kViewModeBefore);
        ViewModeFace(painter, QRectF(area.left() + half + 2, area.top(), half, area.height()), kViewModeAfter);
    });
}

QImage PreviewSideBySideVert()
{
    return ViewModePicture([](QPainter& painter, const QRectF& area) {
        const double half = (area.height() - 2) / 2;
        ViewModeFace(painter, QRectF(area.left(), area.top(), area.width(), half), kViewModeBefore);
        ViewModeFace(painter, QRectF(area.left(), area.top() + half + 2, area.width(), half), kViewModeAfter);
    });
}

QImage PreviewSplitHoriz()
{
    return ViewModePicture([](QPainter& painter, const QRectF& area) {
        ViewModeFace(painter, area, kViewModeAfter);
        painter.fillRect(QRectF(area.left() + 1, area.top() + 1, area.width() / 2 - 1, area.height() - 2),
                         kViewModeBefore);
        painter.fillRect(QRectF(area.center().x() - 0.5, area.top(), 1, area.height()), kViewModeFrame);
    });
}

QImage PreviewSplitVert()
{
    return ViewModePicture([](QPainter& painter, const QRectF& area) {
        ViewModeFace(painter, area, kViewModeAfter);
        painter.fillRect(QRectF(area.left() + 1, area.top() + 1, area.width() - 2, area.height() / 2 - 1),
                         kViewModeBefore);
        painter.fillRect(QRectF(area.left(), area.center().y() - 0.5, area.width(), 1), kViewModeFrame);
    });
}

// The logo: an aperture of six blades in the product's warm tone inside a
// dark ring, on a clear ground.
QImage Logo()
{
    // Drawn on a 40-point grid, shown at the toolbar's height.
    constexpr int kLogoSize = 26;
    constexpr double kGrid = 40.0;
    QImage picture = KVBlankPicture(kLogoSize, kLogoSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kLogoSize / kGrid, kLogoSize / kGrid);
    const QPointF centre(kGrid / 2, kGrid / 2);
    painter.setPen(QPen(QColor(24, 24, 24), 2));
    painter.setBrush(QColor(58, 58, 58));
    painter.drawEllipse(centre, kGrid / 2 - 2, kGrid / 2 - 2);
    for (int blade = 0; blade < 6; ++blade) {
        painter.save();
        painter.translate(centre);
        painter.rotate(60.0 * blade);
        QPainterPath path;
        path.moveTo(0, -5);
        path.lineTo(14, -9);
        path.lineTo(9, 3);
        path.closeSubpath();
        QLinearGradient shade(0, -9, 0, 3);
        shade.setColorAt(0, QColor(248, 206, 120));
        shade.setColorAt(1, QColor(214, 132, 52));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawPath(path);
        painter.restore();
    }
    return picture;
}

constexpr KVPicture kWindowPictures[] = {
    {"previewSingle", PreviewSingle},
    {"previewSideBySideHoriz", PreviewSideBySideHoriz},
    {"previewSplitHoriz", PreviewSplitHoriz},
    {"previewSideBySideVert", PreviewSideBySideVert},
    {"previewSplitVert", PreviewSplitVert},
    {"logo", Logo},
};

} // namespace

std::span<const KVPicture> KVWindowPictures()
{
    return kWindowPictures;
}
