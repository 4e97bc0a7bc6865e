/*
 * Draws a combo box without its native frame: an arrow image at the right and the current text at
 * the left, with another image and text without a shadow when disabled. The base class's painting
 * is not called, while the rest of its behaviour stays in use.
 */
#include "ZVWPopUpButton.h"

#include <QPainter>

#include "ZVWSkin.h"

ZVWPopUpButton::ZVWPopUpButton(QWidget* parent) : QComboBox(parent)
{
    QFont font("Lucida Grande");
    font.setPointSizeF(10);
    setFont(font);
}

QRectF ZVWPopUpButton::ArrowRect(const QRectF& frame, const QSizeF& arrow)
{
    const qreal maxX = frame.x() + frame.width();
    // In a frame 100 wide an arrow 8 wide starts at 82. In one 15 wide that would be -3, left of
    // the frame, so the margin of 10 is dropped and it starts at 7.
    qreal x = maxX - (arrow.width() + 10);
    if (x < frame.x())
        x = maxX - arrow.width();
    if (frame.height() > arrow.height())
        return QRectF(x, frame.y() + (frame.height() - arrow.height()) / 2, arrow.width(), arrow.height());
    // A frame lower than the arrow squeezes it to the frame's height.
    return QRectF(x, frame.y(), arrow.width(), frame.height());
}

void ZVWPopUpButton::SetOverlayGrayValue(qreal value)
{
    m_overlayGrayValue = value;
    repaint();
}

void ZVWPopUpButton::SetOverlayAlphaValue(qreal value)
{
    m_overlayAlphaValue = value;
    repaint();
}

void ZVWPopUpButton::SetOverlayCompositingOperation(int operation)
{
    m_overlayCompositingOperation = operation;
    update();
}

void ZVWPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QImage arrow = ZVWSkin::Image("ZarvelPopupArrowDownDark");
    if (!arrow.isNull()) {
        const QImage shown = isEnabled() ? arrow : ZVWSkin::Image("ZarvelPopupArrowDisabled");
        // The enabled arrow's size serves both.
        if (!shown.isNull())
            painter.drawImage(ArrowRect(rect(), arrow.size()), shown, QRectF(QPointF(0, 0), arrow.size()));
    }
    if (!isEnabled()) {
        const QRectF titleRect(kDisabledTitleOrigin, QSizeF(width(), height()));
        ZVWSkin::DrawText(painter, titleRect, Qt::AlignLeft | Qt::AlignTop, currentText(),
                          ZVWSkin::Grey(ZVWSkin::kDisabledText));
        return;
    }
    const ZVWSkin::Shadow shadow = ZVWSkin::TitleShadow();
    // The text keeps 8 free at the left and 5 at the right: a button 120 wide leaves 107.
    ZVWSkin::DrawText(painter, QRectF(8, 0, width() - 8 - 5, height()), Qt::AlignLeft | Qt::AlignVCenter,
                      currentText(), ZVWSkin::Grey(ZVWSkin::kText), &shadow);
}
