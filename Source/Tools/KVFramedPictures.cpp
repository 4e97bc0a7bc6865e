// The framed family's pictures: the window's corner pieces and resize
// control, and the light controls' pieces. "N" is the normal face, "P" the
// pressed one (darker), "D" the disabled one (paler); the three-piece
// backgrounds are a left cap, a one-point fill and a right cap.
#include "KVPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFramedControlHeight = 20;
// The rounded corners end 5.5 points in (0.5 inset plus radius 5), so a cap of 6 holds the whole
// curve and meets the fill where the outline is already straight. A larger radius needs wider
// caps.
constexpr int kFramedCapWidth = 6;
constexpr int kFramedPopUpRightWidth = 18;
// Width of the notional pill that the button and pop-up pieces are cut from. It has to leave a
// straight middle beyond the caps: the left cap takes columns 0 to 5, the fill column 20, the
// pop-up's right cap 22 to 39.
constexpr int kFramedPillWidth = 40;
constexpr int kFramedCornerSize = 6;

enum FramedFace { kFramedNormal, kFramedPressed, kFramedDisabled };

QLinearGradient FramedGlass(FramedFace face, double height)
{
    QLinearGradient glass(0, 0, 0, height);
    // A face that is neither pressed nor disabled gets the normal greys, here 252 falling to 214
    // at the bottom.
    const int top = face == kFramedPressed ? 180 : face == kFramedDisabled ? 246 : 252;
    const int bottom = face == kFramedPressed ? 150 : face == kFramedDisabled ? 228 : 214;
    glass.setColorAt(0, QColor(top, top, top));
    glass.setColorAt(1, QColor(bottom, bottom, bottom));
    return glass;
}

// Pressed shares the normal edge, so on a button the glass alone tells the two apart.
QColor FramedEdge(FramedFace face) { return face == kFramedDisabled ? QColor(170, 170, 170) : QColor(96, 96, 96); }

// The part of a rounded light pill that a piece shows from the offset on.
QImage FramedPillPiece(int pieceWidth, int offset, FramedFace face)
{
    QImage picture = KVBlankPicture(pieceWidth, kFramedControlHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole pill is drawn each time, shifted left, and the picture's bounds cut out the piece.
    // The shift is horizontal, so the gradient matches row for row across neighbouring pieces.
    painter.translate(-offset, 0);
    painter.setPen(QPen(FramedEdge(face), 1));
    painter.setBrush(FramedGlass(face, kFramedControlHeight));
    // The half-point inset centres the one-point pen on whole pixels: the outline falls on rows 1
    // and 18, leaving rows 0 and 19 clear.
    painter.drawRoundedRect(QRectF(0.5, 1.5, kFramedPillWidth - 1, kFramedControlHeight - 3), 5, 5);
    return picture;
}

template <FramedFace face> QImage FramedLeft() { return FramedPillPiece(kFramedCapWidth, 0, face); }
// Column 20 lies on the straight middle, so it can be repeated or stretched without showing a
// curve.
template <FramedFace face> QImage FramedFill() { return FramedPillPiece(1, kFramedPillWidth / 2, face); }
template <FramedFace face> QImage FramedRight()
{
    return FramedPillPiece(kFramedCapWidth, kFramedPillWidth - kFramedCapWidth, face);
}

// The pop-up's right cap carries its two arrows.
template <FramedFace face> QImage FramedPopUpRight()
{
    // The helper's painter has ended by the time it returns, so a second one may open on the
    // picture, with coordinates local to the piece again.
    QImage picture = FramedPillPiece(kFramedPopUpRightWidth, kFramedPillWidth - kFramedPopUpRightWidth, face);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FramedEdge(face));
    // With a width of 18 this gives 8, so the arrows span 5 to 11; their tips at 5 and 15 mirror
    // about the middle height, 10.
    const double x = kFramedPopUpRightWidth / 2.0 - 1;
    painter.drawPolygon(QPolygonF({{x - 3, 8.5}, {x + 3, 8.5}, {x, 5}}));
    painter.drawPolygon(QPolygonF({{x - 3, 11.5}, {x + 3, 11.5}, {x, 15}}));
    return picture;
}

template <bool on, FramedFace face> QImage FramedCheckbox()
{
    constexpr int kBoxSize = 14;
    QImage picture = KVBlankPicture(kBoxSize, kBoxSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FramedEdge(face), 1));
    painter.setBrush(FramedGlass(face, kBoxSize));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kBoxSize - 1, kBoxSize - 1), 2.5, 2.5);
    if (on) {
        painter.setPen(QPen(face == kFramedDisabled ? QColor(150, 150, 150) : QColor(24, 24, 24), 2, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        // The two-point pen with round caps reaches one point past these corners, which still
        // keeps the tick inside the box.
        painter.drawPolyline(QPolygonF({{3.5, 7}, {6, 10}, {10.5, 3.5}}));
    }
    return picture;
}

// A window corner: the quarter of a disc of the bars' grey, clear outside.
template <bool top, bool left> QImage FramedCorner()
{
    QImage picture = KVBlankPicture(kFramedCornerSize, kFramedCornerSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(top ? QColor(197, 197, 197) : QColor(150, 150, 150));
    const double size = 2 * kFramedCornerSize;
    // The disc is twice the picture's size, so one quarter lands in it. For the top right the
    // rectangle starts at (-6, 0), putting the centre at (0, 6), the picture's lower left corner.
    painter.drawEllipse(QRectF(left ? 0 : -kFramedCornerSize, top ? 0 : -kFramedCornerSize, size, size));
    return picture;
}

// The resize control: three diagonal grooves.
QImage FramedResizeControl()
{
    constexpr int kGripSize = 11;
    QImage picture = KVBlankPicture(kGripSize, kGripSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const int reach : {3, 7, 11}) {
        painter.setPen(QPen(QColor(110, 110, 110), 1));
        painter.drawLine(QPointF(kGripSize - 0.5, kGripSize - reach), QPointF(kGripSize - reach, kGripSize - 0.5));
        painter.setPen(QPen(QColor(250, 250, 250), 1));
        // The light line lies one point lower right of the dark one and is painted after it, which
        // gives the groove its lit edge. Reach 11 starts at the picture's very border.
        painter.drawLine(QPointF(kGripSize - 0.5, kGripSize - reach + 1), QPointF(kGripSize - reach + 1, kGripSize - 0.5));
    }
    return picture;
}

// Pop-up left and fill entries reuse the button functions; just the right cap differs.
constexpr KVPicture kFramedPictures[] = {
    {"IWWindowCornerTL", FramedCorner<true, true>},
    {"IWWindowCornerTR", FramedCorner<true, false>},
    {"IWWindowCornerBL", FramedCorner<false, true>},
    {"IWWindowCornerBR", FramedCorner<false, false>},
    {"IWWindowResizeControl", FramedResizeControl},
    {"ButtonLeftN", FramedLeft<kFramedNormal>},
    {"ButtonFillN", FramedFill<kFramedNormal>},
    {"ButtonRightN", FramedRight<kFramedNormal>},
    {"ButtonLeftP", FramedLeft<kFramedPressed>},
    {"ButtonFillP", FramedFill<kFramedPressed>},
    {"ButtonRightP", FramedRight<kFramedPressed>},
    {"ButtonLeftD", FramedLeft<kFramedDisabled>},
    {"ButtonFillD", FramedFill<kFramedDisabled>},
    {"ButtonRightD", FramedRight<kFramedDisabled>},
    {"PopUpLeftN", FramedLeft<kFramedNormal>},
    {"PopUpFillN", FramedFill<kFramedNormal>},
    {"PopUpRightN", FramedPopUpRight<kFramedNormal>},
    {"PopUpLeftP", FramedLeft<kFramedPressed>},
    {"PopUpFillP", FramedFill<kFramedPressed>},
    {"PopUpRightP", FramedPopUpRight<kFramedPressed>},
    {"PopUpLeftD", FramedLeft<kFramedDisabled>},
    {"PopUpFillD", FramedFill<kFramedDisabled>},
    {"PopUpRightD", FramedPopUpRight<kFramedDisabled>},
    {"CheckboxOnN", FramedCheckbox<true, kFramedNormal>},
    {"CheckboxOnP", FramedCheckbox<true, kFramedPressed>},
    {"CheckboxOnD", FramedCheckbox<true, kFramedDisabled>},
    {"CheckboxOffN", FramedCheckbox<false, kFramedNormal>},
    {"CheckboxOffP", FramedCheckbox<false, kFramedPressed>},
    {"CheckboxOffD", FramedCheckbox<false, kFramedDisabled>},
};

} // namespace

std::span<const KVPicture> KVFramedPictures()
{
    // The span views a static array, so it stays valid after the return.
    return kFramedPictures;
}
