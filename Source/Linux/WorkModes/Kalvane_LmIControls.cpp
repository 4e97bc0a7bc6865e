/*
 * Paints etched labels, buttons and pop-ups for the framed look, using the three-piece routine and
 * pictures named by part and state. The etched effect comes from drawing a text twice, first a
 * copy one pixel lower and then the text itself, so that order matters. A checkable button takes a
 * separate path with a face and a title beside it.
 */
#include "Kalvane_LmIControls.h"

#include <QPainter>

namespace {

std::string FramedPieceName(const char* piece, const char* suffix) { return std::string(piece) + suffix; }

// Disabled is tested first, so a control that is disabled while held down gets "D", not "P".
const char* FramedSuffix(bool enabled, bool pressed) { return !enabled ? "D" : pressed ? "P" : "N"; }

} // namespace

void Kalvane_EtchedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(m_shadowColor);
    painter.drawText(area.translated(0, 1), static_cast<int>(alignment()), text());
    // The text's colour comes from the palette, so a palette change recolours it but not the
    // shadow.
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()), text());
}

Kalvane_LmIButton::Kalvane_LmIButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    // The bold system font of 11.5 points of a 72-dots-per-inch screen.
    QFont bold = font();
    bold.setBold(true);
    // A pixel size keeps the text in step with the pictures, which don't scale with the screen's
    // dots per inch.
    bold.setPixelSize(12);
    setFont(bold);
}

const char* Kalvane_LmIButton::FaceSuffix() const { return FramedSuffix(isEnabled(), isDown()); }

void Kalvane_LmIButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isCheckable()) {
        // A checked box that is disabled asks for "CheckboxOnD".
        const QImage* face = m_pictures.Image(std::string("Checkbox") + (isChecked() ? "On" : "Off") + FaceSuffix());
        int titleLeft = 2;
        if (face != nullptr) {
            painter.drawImage(QPoint(2, (height() - face->height()) / 2), *face);
            titleLeft += face->width() + 4;
        }
        // No pen is set: a painter opened on a widget starts with that widget's font and text
        // colour.
        painter.drawText(rect().adjusted(titleLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        return;
    }
    KVDrawHUDThreePiece(painter, rect(), m_pictures.Image(FramedPieceName("ButtonLeft", FaceSuffix())),
                        m_pictures.Image(FramedPieceName("ButtonFill", FaceSuffix())),
                        m_pictures.Image(FramedPieceName("ButtonRight", FaceSuffix())), 0);
    // A picture, one point higher, in place of the title.
    if (!icon().isNull()) {
        // In a button of 60 by 24 an icon of 16 by 16 lands at x = 22 and y = 4 - 1 = 3.
        const QRect place((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2 - 1,
                          iconSize().width(), iconSize().height());
        icon().paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // With an icon set, the button's text is not drawn even if there is one.
        return;
    }
    painter.setPen(Qt::white);
    painter.drawText(rect().translated(0, 1), Qt::AlignCenter, text());
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void Kalvane_LmIPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One suffix is taken for the whole paint, so the three pieces and the width measured below
    // belong to the same state.
    const char* suffix = FramedSuffix(isEnabled(), IsPressed());
    KVDrawHUDThreePiece(painter, rect(), m_pictures.Image(FramedPieceName("PopUpLeft", suffix)),
                        m_pictures.Image(FramedPieceName("PopUpFill", suffix)),
                        m_pictures.Image(FramedPieceName("PopUpRight", suffix)), 0);
    const QImage* arrows = m_pictures.Image(FramedPieceName("PopUpRight", suffix));
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128));
    // The text starts 10 from the left and stops short of the right piece, whose width counts as 0
    // if its picture is absent.
    painter.drawText(rect().adjusted(10, 0, -(arrows != nullptr ? arrows->width() : 0), 0),
                     Qt::AlignLeft | Qt::AlignVCenter, currentText());
}
