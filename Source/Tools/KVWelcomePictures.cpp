// The welcome chooser's start pictures: a photo with two people, a
// landscape photo without people, and the sliders of full control. Each is
// a rounded tile with clear corners.
#include "KVPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWelcomePictureSize = 96;
constexpr double kInset = 4.0;
constexpr double kCorner = 12.0;

// The square runs from 4 to 92 on both axes, which leaves a clear margin of 4 pixels. Photo uses
// the same path for its clip and its frame, so the two edges always meet.
QPainterPath Tile()
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(kInset, kInset, kWelcomePictureSize - 2 * kInset, kWelcomePictureSize - 2 * kInset), kCorner, kCorner);
    return tile;
}

// A photo tile: sky over ground, clipped to the tile, with a thin frame.
template <class Scene> QImage Photo(Scene scene)
{
    QImage picture = KVBlankPicture(kWelcomePictureSize, kWelcomePictureSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scenes may paint past the tile's edge; the clip cuts them off and keeps the rounded corners
    // clear.
    painter.setClipPath(Tile());
    QLinearGradient sky(0, kInset, 0, kWelcomePictureSize * 0.7);
    sky.setColorAt(0, QColor(98, 155, 214));
    sky.setColorAt(1, QColor(196, 222, 240));
    painter.fillRect(picture.rect(), sky);
    scene(painter);
    // The frame's pen is 2 wide and centred on the path, so with the clip still set its outer half
    // would be lost.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(40, 44, 52), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Tile());
    return picture;
}

void Ground(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Starts at y 69.12 and runs past the bottom of the picture, which relies on the clip set by
    // Photo.
    painter.drawRect(QRectF(0, kWelcomePictureSize * 0.72, kWelcomePictureSize, kWelcomePictureSize));
}

// headY is the centre of the head, and the other sizes grow with scale. At scale 1 and headY 38
// the head spans y 27 to 49 and the body 51 to 91, leaving a gap of 2 for the neck.
void Person(QPainter& painter, double centreX, double headY, double scale, const QColor& clothes)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(clothes);
    painter.drawRoundedRect(QRectF(centreX - 15 * scale, headY + 13 * scale, 30 * scale, 40 * scale), 12 * scale,
                            12 * scale);
    painter.setBrush(QColor(232, 186, 150));
    painter.drawEllipse(QPointF(centreX, headY), 10 * scale, 11 * scale);
}

QImage WithPeople()
{
    return Photo([](QPainter& painter) {
        Ground(painter, QColor(110, 150, 88));
        Person(painter, 36, 38, 1.0, QColor(196, 72, 64));
        // Painted last, so this smaller figure stands in front where the bodies overlap, between x
        // 49.25 and 51.
        Person(painter, 62, 44, 0.85, QColor(64, 96, 170));
    });
}

QImage WithoutPeople()
{
    return Photo([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 214, 92));
        painter.drawEllipse(QPointF(68, 28), 9, 9);
        QPainterPath mountains;
        // The base at y 72 lies below the ground's top edge at 69.12, so the ground has to be
        // painted after the mountains to hide it.
        mountains.moveTo(0, 72);
        mountains.lineTo(26, 38);
        mountains.lineTo(44, 58);
        mountains.lineTo(62, 34);
        mountains.lineTo(96, 72);
        mountains.closeSubpath();
        painter.setBrush(QColor(92, 104, 124));
        painter.drawPath(mountains);
        Ground(painter, QColor(110, 150, 88));
    });
}

QImage FullControl()
{
    // No clip is needed here: a single drawPath both fills the tile and strokes its frame, and the
    // sliders stay well inside it.
    QImage picture = KVBlankPicture(kWelcomePictureSize, kWelcomePictureSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, 0, kWelcomePictureSize);
    panel.setColorAt(0, QColor(72, 76, 84));
    panel.setColorAt(1, QColor(38, 40, 46));
    painter.setPen(QPen(QColor(24, 26, 30), 2));
    painter.setBrush(panel);
    painter.drawPath(Tile());
    // Three sliders, their knobs at different places.
    const double knobs[] = {0.3, 0.7, 0.5};
    for (int row = 0; row < 3; ++row) {
        const double y = 28 + row * 20;
        // The knob of the row before leaves an outline pen set, which would otherwise be drawn
        // around this track.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 22, 26));
        painter.drawRoundedRect(QRectF(18, y - 2.5, 60, 5), 2.5, 2.5);
        painter.setBrush(QColor(120, 170, 230));
        // The filled part ends at the knob's centre: 0.7 gives a width of 42 on the 60 wide track,
        // so both fall at x 60.
        painter.drawRoundedRect(QRectF(18, y - 2.5, 60 * knobs[row], 5), 2.5, 2.5);
        painter.setBrush(QColor(226, 228, 232));
        painter.setPen(QPen(QColor(24, 26, 30), 1));
        painter.drawEllipse(QPointF(18 + 60 * knobs[row], y), 6, 6);
    }
    return picture;
}

// The names become file names when the table is written, so renaming an entry renames the picture
// on disk.
constexpr KVPicture kWelcomePictures[] = {
    {"WithPeople", WithPeople},
    {"WithoutPeople", WithoutPeople},
    {"FullControl", FullControl},
};

} // namespace

std::span<const KVPicture> KVWelcomePictures()
{
    // The span only points at the table, which has static storage, so it stays valid after the
    // return.
    return kWelcomePictures;
}
