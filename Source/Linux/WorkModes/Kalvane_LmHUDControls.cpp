/*
 * Paints buttons, pop-ups and sliders from named pictures instead of the system style. The picture
 * name is put together from the kind of control and its state at each paint, so a change of state
 * needs no more than a repaint. Buttons, pop-ups and the slider's track share one routine that
 * lays out a left cap, a stretched fill and a right cap; a picture that isn't found is left out
 * and the rest is still drawn.
 */
#include "Kalvane_LmHUDControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

const char* HUDSuffix(bool pressed) { return pressed ? "P" : "N"; }

std::string HUDPieceName(const char* piece, bool pressed) { return std::string(piece) + HUDSuffix(pressed); }

// The font and pen stay set on the painter afterwards, so the callers draw their title last.
void DrawHUDTitle(QPainter& painter, const QRect& area, int alignment, const QString& title)
{
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, alignment, title);
}

} // namespace

void KVDrawHUDThreePiece(QPainter& painter, const QRect& frame, const QImage* left, const QImage* fill,
                         const QImage* right, int lift)
{
    // The left cap's height sets the line of all three pieces; each cap
    // stands half its own width inside the frame's edge and the fill spans
    // exactly between the caps.
    const double leftWidth = left != nullptr ? left->width() : 0;
    const double rightWidth = right != nullptr ? right->width() : 0;
    // In a frame 30 high with a left cap 20 high and a lift of 1, the top is (30 - 20) / 2 - 1 = 4
    // below the frame's edge.
    const double lineHeight = left != nullptr ? left->height() : frame.height();
    const double top = frame.y() + (frame.height() - lineHeight) / 2 - lift;
    if (left != nullptr)
        painter.drawImage(QPointF(frame.x() + leftWidth / 2, top), *left);
    if (right != nullptr)
        painter.drawImage(QPointF(frame.x() + frame.width() - 1.5 * rightWidth, top), *right);
    // With a frame 100 wide and caps of 10, the left cap covers 5 to 15, the fill 15 to 85 and the
    // right cap 85 to 95. An absent cap counts as width 0, so the fill then reaches that edge of
    // the frame.
    const double fillWidth = frame.width() - 1.5 * leftWidth - 1.5 * rightWidth;
    // In a frame narrower than one and a half times both caps nothing is left to fill, and a
    // negative width must not reach drawImage.
    if (fill != nullptr && fillWidth > 0)
        painter.drawImage(QRectF(frame.x() + 1.5 * leftWidth, top, fillWidth, fill->height()), *fill);
}

Kalvane_LmHUDButton::Kalvane_LmHUDButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
}

// A checked radio button held down gives "HUDRadioButtonOnP", an unchecked checkbox at rest
// "HUDCheckboxOffN".
std::string Kalvane_LmHUDButton::IndicatorPictureName() const
{
    const char* family = m_buttonType == kRadioButtonType ? "HUDRadioButton" : "HUDCheckbox";
    return std::string(family) + (isChecked() ? "On" : "Off") + HUDSuffix(isDown());
}

void Kalvane_LmHUDButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isCheckable()) {
        // The face of its state, then the title beside it.
        const QImage* face = m_pictures.Image(IndicatorPictureName());
        // A face 14 wide puts the title at 2 + 14 + 4 = 20; without a face it starts at 2.
        int titleLeft = 2;
        if (face != nullptr) {
            painter.drawImage(QPoint(2, (height() - face->height()) / 2), *face);
            titleLeft += face->width() + 4;
        }
        DrawHUDTitle(painter, rect().adjusted(titleLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        return;
    }
    KVDrawHUDThreePiece(painter, rect(), m_pictures.Image(HUDPieceName("HUDButtonLeft", isDown())),
                        m_pictures.Image(HUDPieceName("HUDButtonFill", isDown())),
                        m_pictures.Image(HUDPieceName("HUDButtonRight", isDown())), 1);
    DrawHUDTitle(painter, rect().adjusted(0, -1, 0, -1), Qt::AlignCenter, text());
}

void KVSkinnedPopUp::mousePressEvent(QMouseEvent* event)
{
    // The flag goes up before the base handler, which can open the list: set afterwards, it could
    // overwrite the reset made by hidePopup and leave the control looking pressed.
    m_pressed = true;
    update();
    QComboBox::mousePressEvent(event);
}

void KVSkinnedPopUp::hidePopup()
{
    m_pressed = false;
    QComboBox::hidePopup();
    update();
}

void Kalvane_LmHUDPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    KVDrawHUDThreePiece(painter, rect(), m_pictures.Image(HUDPieceName("HUDPopUpLeft", IsPressed())),
                        m_pictures.Image(HUDPieceName("HUDPopUpFill", IsPressed())),
                        m_pictures.Image(HUDPieceName("HUDPopUpRight", IsPressed())), 0);
    // The right piece is fetched again for its width, which is kept free so that the title doesn't
    // run over it.
    const QImage* arrows = m_pictures.Image(HUDPieceName("HUDPopUpRight", IsPressed()));
    const int arrowsWidth = arrows != nullptr ? arrows->width() : 0;
    DrawHUDTitle(painter, rect().adjusted(8 + 2, 0, -arrowsWidth, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
}

Kalvane_LmHUDSlider::Kalvane_LmHUDSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

// The style's own handle rectangle is the starting point, so the drawn knob follows the value and
// range. The adjustment for tick marks moves the top down by 2 and the bottom by 4, which makes a
// handle of height 16 one of 18.
QRect Kalvane_LmHUDSlider::KnobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect knob = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // With tick marks the pointed knob is taller and sits lower.
    if (tickPosition() != QSlider::NoTicks)
        knob.adjust(0, 2, 0, 4);
    return knob;
}

void Kalvane_LmHUDSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    KVDrawHUDThreePiece(painter, groove, m_pictures.Image("HUDSliderTrackLeft"), m_pictures.Image("HUDSliderTrackFill"),
                        m_pictures.Image("HUDSliderTrackRight"), 1);
    // The same test on tick marks decides the picture here and the rectangle in KnobRect; they
    // must change together. The track is painted first so that the knob lies over it.
    const QImage* knob = m_pictures.Image(tickPosition() == QSlider::NoTicks ? "HUDSliderKnobRound" : "HUDSliderKnob");
    if (knob == nullptr)
        return;
    const QRect area = KnobRect();
    // Centred in the handle's rectangle, as the picture may differ from it in size.
    painter.drawImage(QPoint(area.x() + (area.width() - knob->width()) / 2, area.y() + (area.height() - knob->height()) / 2),
                      *knob);
}
