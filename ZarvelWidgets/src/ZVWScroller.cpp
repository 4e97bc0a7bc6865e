/*
 * Paints a scroll bar as a black track with a knob built from two cap images and a fill between
 * them, and sets up a scroll area that uses such bars on a dark panel. The constructor picks the
 * images by orientation, and painting asks the style where the slider is, cuts that rectangle into
 * slices and draws one image into each. The knob's place comes from the style, so what is drawn
 * follows the same geometry that QScrollBar uses for the mouse.
 */
#include "ZVWScroller.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include "ZVWSkin.h"

ZVWScroller::ZVWScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    const bool horizontal = orientation == Qt::Horizontal;
    m_firstCap = ZVWSkin::Image(horizontal ? "ScrollerThumbHLeftCap.png" : "ScrollerThumbVTopCap.png");
    m_lastCap = ZVWSkin::Image(horizontal ? "ScrollerThumbHRightCap.png" : "ScrollerThumbVBottomCap.png");
    m_fill = ZVWSkin::Image(horizontal ? "ScrollerThumbHFill.png" : "ScrollerThumbVFill.png");
}

QSize ZVWScroller::sizeHint() const
{
    const QSize base = QScrollBar::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(base.width(), kScrollerWidth)
                                           : QSize(kScrollerWidth, base.height());
}

// Slices come back in drawing order: first cap, fill, last cap. A horizontal knob 100 wide and 15
// high at the origin, with caps 8 wide and 11 high, gives caps at x 0 and 92 and a fill 84 wide at
// x 8, each 11 high at y 2. The fill takes its thickness from the first cap.
std::array<QRectF, 3> ZVWScroller::KnobSlices(const QRectF& knob, const QSizeF& firstCap, const QSizeF& lastCap,
                                              Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) {
        auto across = [&](const QSizeF& image, qreal x, qreal width) {
            // A knob thicker than the image centres it at its own thickness; a thinner one
            // squeezes the image to fit.
            if (knob.height() > image.height())
                return QRectF(x, knob.y() + (knob.height() - image.height()) / 2, width, image.height());
            return QRectF(x, knob.y(), width, knob.height());
        };
        const qreal fill = knob.width() - firstCap.width() - lastCap.width();
        return {across(firstCap, knob.x(), firstCap.width()), across(firstCap, knob.x() + firstCap.width(), fill),
                across(lastCap, knob.x() + knob.width() - lastCap.width(), lastCap.width())};
    }
    auto across = [&](const QSizeF& image, qreal y, qreal height) {
        if (knob.width() > image.width())
            return QRectF(knob.x() + (knob.width() - image.width()) / 2, y, image.width(), height);
        return QRectF(knob.x(), y, knob.width(), height);
    };
    const qreal fill = knob.height() - firstCap.height() - lastCap.height();
    return {across(firstCap, knob.y(), firstCap.height()), across(firstCap, knob.y() + firstCap.height(), fill),
            across(lastCap, knob.y() + knob.height() - lastCap.height(), lastCap.height())};
}

QRect ZVWScroller::KnobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

bool ZVWScroller::ShowsKnob() const { return isEnabled() && maximum() > minimum(); }

void ZVWScroller::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    // The track is already filled here, so a bar with nothing to scroll, or one lacking an image,
    // stays plain black.
    if (!ShowsKnob() || m_firstCap.isNull() || m_lastCap.isNull() || m_fill.isNull())
        return;
    const auto slices = KnobSlices(KnobRect(), m_firstCap.size(), m_lastCap.size(), orientation());
    // Same order as the slices, since both are read by one index.
    const QImage* images[] = {&m_firstCap, &m_fill, &m_lastCap};
    for (int i = 0; i < 3; ++i)
        painter.drawImage(slices[i], *images[i]);
}

ZVWScrollView::ZVWScrollView(QWidget* parent) : QScrollArea(parent)
{
    // The scroll area takes ownership of the bars and deletes the ones they replace.
    setVerticalScrollBar(new ZVWScroller(Qt::Vertical));
    setHorizontalScrollBar(new ZVWScroller(Qt::Horizontal));
    setFrameShape(QFrame::NoFrame);
    // The dark panel behind whatever it scrolls.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, ZVWSkin::Grey(ZVWSkin::kPanelFill));
    setPalette(dark);
    viewport()->setBackgroundRole(QPalette::Window);
}
