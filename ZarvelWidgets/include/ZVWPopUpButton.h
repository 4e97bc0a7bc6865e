#pragma once

#include <QComboBox>

#include "ZarvelExport.h"

// The pop-up button of the dark look: no bezel and no background, the
// selected item's title in light grey 10-point text with the black shadow,
// and the arrow image near the right edge. Its menu, items and selection
// are the combo box's own; the opened list shows the items' plain titles.
class ZARVEL_EXPORT ZVWPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit ZVWPopUpButton(QWidget* parent = nullptr);

    // Where the arrow image of this size is drawn in a frame: 10 points in
    // from the right edge, on it when the frame is too narrow; centred
    // vertically, or squeezed to a frame lower than the arrow.
    static QRectF ArrowRect(const QRectF& frame, const QSizeF& arrow);
    // Where a disabled button draws its title, whatever its frame.
    static constexpr QPoint kDisabledTitleOrigin{10, 5};

    // The overlay settings kept for the callers; the drawing does not read
    // them.
    qreal OverlayGrayValue() const { return m_overlayGrayValue; }
    void SetOverlayGrayValue(qreal value);
    qreal OverlayAlphaValue() const { return m_overlayAlphaValue; }
    void SetOverlayAlphaValue(qreal value);
    int OverlayCompositingOperation() const { return m_overlayCompositingOperation; }
    void SetOverlayCompositingOperation(int operation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_overlayGrayValue = 78.0 / 255.0;
    qreal m_overlayAlphaValue = 0.9;
    int m_overlayCompositingOperation = 2;
};
