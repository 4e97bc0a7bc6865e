#pragma once

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <array>

#include "ZarvelExport.h"

// The scroller of the dark look: 11 points across whatever the control
// size, no arrows, a black gutter and a knob drawn from three images (two
// caps and a fill, "ScrollerThumb…" in the bundle). A disabled scroller,
// or one with nothing to scroll, shows only the gutter.
class ZARVEL_EXPORT ZVWScroller : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int kScrollerWidth = 11;

    explicit ZVWScroller(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The knob's three slices (first cap, fill, last cap) in a knob
    // rectangle: as thick as the knob, or the image's thickness centred
    // when the knob is thicker.
    static std::array<QRectF, 3> KnobSlices(const QRectF& knob, const QSizeF& firstCap, const QSizeF& lastCap,
                                            Qt::Orientation orientation);
    QRect KnobRect() const;
    bool ShowsKnob() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_firstCap, m_lastCap, m_fill;
};

// A scroll area whose scrollers are ZVWScrollers.
class ZARVEL_EXPORT ZVWScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ZVWScrollView(QWidget* parent = nullptr);
};
