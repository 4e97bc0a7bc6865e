// The HUD family's pictures: the panel's close button and the controls'
// pieces, dark glass with light edges. "N" is the normal face, "P" the
// pressed one (lighter); the three-piece backgrounds are a left cap, a
// one-point fill stretched between the caps and a right cap.
#include "KVPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kHUDControlHeight = 20;
constexpr int kHUDCapWidth = 6;
constexpr int kHUDPopUpRightWidth = 18;
constexpr int kHUDIndicatorSize = 14;

// The glass of a button or pop-up: a vertical gradient, lighter pressed.
QLinearGradient HUDGlass(bool pressed, double height)
{
    QLinearGradient glass(0, 0, 0, height);
    const int top = pressed ? 120 : 84;
    const int bottom = pressed ? 72 : 40;
    glass.setColorAt(0, QColor(top, top, top, 230));
    glass.setColorAt(1, QColor(bottom, bottom, bottom, 230));
    return glass;
}

// The part of a rounded glass pill (of the given full width) that a piece
// shows from the left offset on.
QImage HUDPillPiece(int pieceWidth, int pillWidth, int offset, bool pressed)
{
    QImage picture = KVBlankPicture(pieceWidth, kHUDControlHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-offset, 0);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(0.5, 1.5, pillWidth - 1, kHUDControlHeight - 3), 8, 8);
    painter.setPen(QPen(QColor(200, 200, 200, 200), 1));
    painter.setBrush(HUDGlass(pressed, kHUDControlHeight));
    painter.drawPath(pill);
    return picture;
}

constexpr int kHUDPillWidth = 40;

template <bool pressed> QImage HUDButtonLeft() { return HUDPillPiece(kHUDCapWidth, kHUDPillWidth, 0, pressed); }
template <bool pressed> QImage HUDButtonFill() { return HUDPillPiece(1, kHUDPillWidth, kHUDPillWidth / 2, pressed); }
template <bool pressed> QImage HUDButtonRight()
{
    return HUDPillPiece(kHUDCapWidth, kHUDPillWidth, kHUDPillWidth - kHUDCapWidth, pressed);
}
template <bool pressed> QImage HUDPopUpLeft() { return HUDButtonLeft<pressed>(); }
template <bool pressed> QImage HUDPopUpFill() { return HUDButtonFill<pressed>(); }

// The pop-up's right cap carries its two arrows.
template <bool pressed> QImage HUDPopUpRight()
{
    QImage picture = HUDPillPiece(kHUDPopUpRightWidth, kHUDPillWidth, kHUDPillWidth - kHUDPopUpRightWidth, pressed);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double x = kHUDPopUpRightWidth / 2.0 - 1;
    painter.drawPolygon(QPolygonF({{x - 3, 8.5}, {x + 3, 8.5}, {x, 5}}));
    painter.drawPolygon(QPolygonF({{x - 3, 11.5}, {x + 3, 11.5}, {x, 15}}));
    return picture;
}

// A check box or radio button face: a glass square or disc, a white mark
// when on.
template <bool radio, bool on, bool pressed> QImage HUDIndicator()
{
    QImage picture = KVBlankPicture(kHUDIndicatorSize, kHUDIndicatorSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, kHUDIndicatorSize - 1, kHUDIndicatorSize - 1);
    painter.setPen(QPen(QColor(200, 200, 200, 200), 1));
    painter.setBrush(HUDGlass(pressed, kHUDIndicatorSize));
    if (radio)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 3, 3);
    if (!on)
        return picture;
    if (radio) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(box.center(), 3, 3);
    } else {
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({{3.5, 7}, {6, 10}, {10.5, 3.5}}));
    }
    return picture;
}

// The slider's knobs, light with a dark edge: a disc without tick marks, a
// pointed one with them.
QPainterPath HUDKnobDisc()
{
    QPainterPath disc;
    disc.addEllipse(QRectF(0.5, 0.5, 12, 12));
    return disc;
}

QPainterPath HUDKnobPointed()
{
    QPainterPath pointed;
    pointed.addPolygon(QPolygonF({{0.5, 0.5}, {10.5, 0.5}, {10.5, 9.5}, {5.5, 14.5}, {0.5, 9.5}}));
    pointed.closeSubpath();
    return pointed;
}

template <int width, int height, QPainterPath (*shape)()> QImage HUDKnobPicture()
{
    QImage picture = KVBlankPicture(width, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(220, 220, 220));
    painter.drawPath(shape());
    return picture;
}

// The track: a dark groove with a light lower edge.
QImage HUDSliderTrackPiece(int width, int offset)
{
    constexpr int kTrackWidth = 12;
    QImage picture = KVBlankPicture(width, 5);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-offset, 0);
    painter.setPen(QPen(QColor(160, 160, 160, 200), 1));
    painter.setBrush(QColor(16, 16, 16, 230));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kTrackWidth - 1, 4), 2, 2);
    return picture;
}

QImage HUDSliderTrackLeft() { return HUDSliderTrackPiece(3, 0); }
QImage HUDSliderTrackFill() { return HUDSliderTrackPiece(1, 6); }
QImage HUDSliderTrackRight() { return HUDSliderTrackPiece(3, 9); }

// The panel's close button: a light disc with a dark cross.
QImage HUDCloseButton()
{
    constexpr int kCloseSize = 13;
    QImage picture = KVBlankPicture(kCloseSize, kCloseSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawEllipse(QRectF(0.5, 0.5, kCloseSize - 1, kCloseSize - 1));
    painter.setPen(QPen(QColor(48, 48, 48), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(kCloseSize - 4, kCloseSize - 4));
    painter.drawLine(QPointF(kCloseSize - 4, 4), QPointF(4, kCloseSize - 4));
    return picture;
}

constexpr KVPicture kHUDPictures[] = {
    {"HUDCloseButton", HUDCloseButton},
    {"HUDButtonLeftN", HUDButtonLeft<false>},
    {"HUDButtonFillN", HUDButtonFill<false>},
    {"HUDButtonRightN", HUDButtonRight<false>},
    {"HUDButtonLeftP", HUDButtonLeft<true>},
    {"HUDButtonFillP", HUDButtonFill<true>},
    {"HUDButtonRightP", HUDButtonRight<true>},
    {"HUDPopUpLeftN", HUDPopUpLeft<false>},
    {"HUDPopUpFillN", HUDPopUpFill<false>},
    {"HUDPopUpRightN", HUDPopUpRight<false>},
    {"HUDPopUpLeftP", HUDPopUpLeft<true>},
    {"HUDPopUpFillP", HUDPopUpFill<true>},
    {"HUDPopUpRightP", HUDPopUpRight<true>},
    {"HUDCheckboxOnN", HUDIndicator<false, true, false>},
    {"HUDCheckboxOnP", HUDIndicator<false, true, true>},
    {"HUDCheckboxOffN", HUDIndicator<false, false, false>},
    {"HUDCheckboxOffP", HUDIndicator<false, false, true>},
    {"HUDRadioButtonOnN", HUDIndicator<true, true, false>},
    {"HUDRadioButtonOnP", HUDIndicator<true, true, true>},
    {"HUDRadioButtonOffN", HUDIndicator<true, false, false>},
    {"HUDRadioButtonOffP", HUDIndicator<true, false, true>},
    {"HUDSliderKnobRound", HUDKnobPicture<13, 13, HUDKnobDisc>},
    {"HUDSliderKnob", HUDKnobPicture<11, 15, HUDKnobPointed>},
    {"HUDSliderTrackLeft", HUDSliderTrackLeft},
    {"HUDSliderTrackFill", HUDSliderTrackFill},
    {"HUDSliderTrackRight", HUDSliderTrackRight},
};

} // namespace

std::span<const KVPicture> KVHUDPictures()
{
    return kHUDPictures;
}
