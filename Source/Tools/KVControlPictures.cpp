// The preview controls' pictures: the faces of the value strips, the caps
// on the strips' ends, the gloss over the hue cells and the six colour
// dots. Sizes are those the controls were laid out for; the controls scale
// faces into their strips and draw caps and dots at their own size.

#include "KVPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <functional>

namespace {

// Strips: a face in a one-pixel frame.
constexpr int kStripLength = 256;
constexpr int kStripThickness = 30;
constexpr QRgb kStripFrame = qRgb(20, 20, 20);
constexpr int kMidGrey = 128;
constexpr int kLightGrey = 248;
constexpr int kDarkGrey = 10;

// Warmth: from a saturated warm orange at the top to a near grey below.
constexpr QRgb kWarmSaturated = qRgb(235, 130, 61);
constexpr QRgb kWarmGrey = qRgb(190, 180, 184);

// Sharpening: pairs of light and dark bars whose difference grows to the
// right, inside a margin of mid grey.
constexpr int kSharpenMargin = 2;
constexpr int kSharpenBarWidth = 3;
constexpr int kSharpenLeastSwing = 10;
constexpr int kSharpenMostSwing = 124;

// Hue-strip gloss: a white sheen fading down to the middle, then a black
// shade growing to the bottom, both thin enough for the cells to show.
constexpr QRgb kGlossFrame = qRgba(32, 32, 32, 216);
constexpr int kSheenTopAlpha = 100;
constexpr int kSheenMiddleAlpha = 8;
constexpr int kShadeBottomAlpha = 53;

// Caps: a rounded metal pill across a strip's end, lit a little before the
// middle of its length.
constexpr int kCapLength = 30;
constexpr int kCapThickness = 6;
constexpr double kCapCornerRadius = 3.5;
constexpr QRgb kCapEdge = qRgb(60, 60, 60);
constexpr QRgb kCapNearEnd = qRgb(205, 205, 210);
constexpr QRgb kCapLit = qRgb(243, 243, 248);
constexpr QRgb kCapFarEnd = qRgb(160, 160, 165);
constexpr double kCapLitAt = 0.48;

// Dots: a coloured ball lit from the upper left in a light grey rim.
constexpr int kDotSize = 50;
constexpr double kDotRimRadius = 22;
constexpr double kDotFaceRadius = 20;
constexpr QRgb kDotRim = qRgb(230, 230, 230);
constexpr QPointF kDotHighlight{20.5, 18.5};
constexpr double kDotShadeRadius = 27;

QColor Grey(int level)
{
    return QColor(level, level, level);
}

QLinearGradient Ramp(QPointF from, QPointF to, const QColor& start, const QColor& end)
{
    QLinearGradient ramp(from, to);
    ramp.setColorAt(0, start);
    ramp.setColorAt(1, end);
    return ramp;
}

QLinearGradient LeftToRight(const QRectF& area, const QColor& start, const QColor& end)
{
    return Ramp(area.topLeft(), area.topRight(), start, end);
}

QLinearGradient TopToBottom(const QRectF& area, const QColor& start, const QColor& end)
{
    return Ramp(area.topLeft(), area.bottomLeft(), start, end);
}

// The face is painted first, then the frame round it.
QImage FramedStrip(int width, int height, QRgb frame,
                   const std::function<void(QPainter&, const QRect& face)>& paintFace)
{
    QImage picture = KVBlankPicture(width, height);
    QPainter painter(&picture);
    const QRect face = picture.rect().adjusted(1, 1, -1, -1);
    painter.save();
    paintFace(painter, face);
    painter.restore();
    painter.setPen(QColor::fromRgba(frame));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

QImage HorizontalStrip(QRgb frame, const std::function<void(QPainter&, const QRect& face)>& paintFace)
{
    return FramedStrip(kStripLength, kStripThickness, frame, paintFace);
}

QImage VerticalStrip(const QColor& top, const QColor& bottom)
{
    return FramedStrip(kStripThickness, kStripLength, kStripFrame, [&](QPainter& painter, const QRect& face) {
        painter.fillRect(face, TopToBottom(face, top, bottom));
    });
}

QRect UpperHalf(const QRect& face)
{
    return QRect(face.left(), face.top(), face.width(), face.height() / 2);
}
QRect LowerHalf(const QRect& face)
{
    return face.adjusted(0, face.height() / 2, 0, 0);
}

// Contrast: grey above and below the middle, parting to light and dark.
QImage HorizontalContrast()
{
    return HorizontalStrip(kStripFrame, [](QPainter& painter, const QRect& face) {
        painter.fillRect(UpperHalf(face), LeftToRight(face, Grey(kMidGrey), Grey(kLightGrey)));
        painter.fillRect(LowerHalf(face), LeftToRight(face, Grey(kMidGrey), Grey(kDarkGrey)));
    });
}

QImage HorizontalSharpen()
{
    return HorizontalStrip(kStripFrame, [](QPainter& painter, const QRect& face) {
        painter.fillRect(face, Grey(kMidGrey));
        const QRect bars = face.adjusted(kSharpenMargin, kSharpenMargin, -kSharpenMargin, -kSharpenMargin);
        // The last pair may be cut off by the margin.
        const int pairs = (bars.width() + 2 * kSharpenBarWidth - 1) / (2 * kSharpenBarWidth);
        painter.setClipRect(bars);
        for (int pair = 0; pair < pairs; ++pair) {
            const int swing = kSharpenLeastSwing + (kSharpenMostSwing - kSharpenLeastSwing) * pair / (pairs - 1);
            const int x = bars.left() + 2 * kSharpenBarWidth * pair;
            painter.fillRect(x, bars.top(), kSharpenBarWidth, bars.height(), Grey(kMidGrey + swing));
            painter.fillRect(x + kSharpenBarWidth, bars.top(), kSharpenBarWidth, bars.height(), Grey(kMidGrey - swing));
        }
    });
}

QImage VerticalBrightness()
{
    return VerticalStrip(Grey(kLightGrey), Grey(kDarkGrey));
}

QImage VerticalSaturation()
{
    return VerticalStrip(QColor(kWarmSaturated), QColor(kWarmGrey));
}

// Drawn over the hue cells; the face stays mostly see-through.
QImage SliderFull()
{
    return HorizontalStrip(kGlossFrame, [](QPainter& painter, const QRect& face) {
        const QRect upper = UpperHalf(face);
        const QRect lower = LowerHalf(face);
        painter.fillRect(
            upper, TopToBottom(upper, QColor(255, 255, 255, kSheenTopAlpha), QColor(255, 255, 255, kSheenMiddleAlpha)));
        painter.fillRect(lower, TopToBottom(lower, QColor(0, 0, 0, 0), QColor(0, 0, 0, kShadeBottomAlpha)));
    });
}

// A cap whose length runs along the given direction.
template <Qt::Orientation length> QImage Cap()
{
    constexpr bool upright = length == Qt::Vertical;
    QImage picture = KVBlankPicture(upright ? kCapThickness : kCapLength, upright ? kCapLength : kCapThickness);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient shading = upright ? TopToBottom(body, QColor(kCapNearEnd), QColor(kCapFarEnd))
                                      : LeftToRight(body, QColor(kCapNearEnd), QColor(kCapFarEnd));
    shading.setColorAt(kCapLitAt, QColor(kCapLit));
    painter.setPen(QPen(QColor(kCapEdge), 1));
    painter.setBrush(shading);
    painter.drawRoundedRect(body, kCapCornerRadius, kCapCornerRadius);
    return picture;
}

// A ball of one colour, from its lit side to its shaded side.
template <QRgb lit, QRgb shaded> QImage Dot()
{
    QImage picture = KVBlankPicture(kDotSize, kDotSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(kDotSize / 2.0, kDotSize / 2.0);
    painter.setBrush(QColor(kDotRim));
    painter.drawEllipse(centre, kDotRimRadius, kDotRimRadius);
    QRadialGradient shading(kDotHighlight, kDotShadeRadius);
    shading.setColorAt(0, QColor(lit));
    shading.setColorAt(1, QColor(shaded));
    painter.setBrush(shading);
    painter.drawEllipse(centre, kDotFaceRadius, kDotFaceRadius);
    return picture;
}

constexpr KVPicture kControlPictures[] = {
    {"Vertical_Brightness", VerticalBrightness},
    {"Horizontal_Contrast", HorizontalContrast},
    {"Vertical_Saturation", VerticalSaturation},
    {"Horizontal_Sharpen", HorizontalSharpen},
    {"SliderFull", SliderFull},
    // The caps of the vertical strips lie across them; those of the
    // horizontal strips stand upright.
    {"Top_Cap", Cap<Qt::Horizontal>},
    {"Bottom_Cap", Cap<Qt::Horizontal>},
    {"Left_Cap", Cap<Qt::Vertical>},
    {"Right_Cap", Cap<Qt::Vertical>},
    {"red_dot", Dot<qRgb(253, 86, 86), qRgb(178, 29, 29)>},
    {"green_dot", Dot<qRgb(51, 252, 63), qRgb(26, 157, 34)>},
    {"blue_dot", Dot<qRgb(109, 132, 253), qRgb(39, 62, 184)>},
    {"cyan_dot", Dot<qRgb(86, 235, 253), qRgb(29, 162, 178)>},
    {"magenta_dot", Dot<qRgb(253, 86, 243), qRgb(171, 36, 163)>},
    {"yellow_dot", Dot<qRgb(253, 239, 105), qRgb(188, 173, 31)>},
};

} // namespace

std::span<const KVPicture> KVControlPictures()
{
    return kControlPictures;
}
