/*
 * Draws a horizontal slider from skin images and lets it hold a fractional value on top of
 * QSlider's whole-number position. The look object owns the images, picks them by enabled state
 * and dark variant, and draws the bar and the knob; the slider supplies the rectangles from the
 * style. LoadSkin has to run before anything shows, because the bar and knob are skipped while
 * their images are null. The light images set the sizes for the other variants as well.
 */
#include "ZVWSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

#include "ZVWSkin.h"

void ZVWSliderLook::LoadImages()
{
    // This order has to agree with the Slice values, because DrawBar casts its loop index to
    // Slice.
    const char* slices[] = {"SlotLeftCap", "SlotFill", "SlotRightCap"};
    for (int i = 0; i < 3; ++i) {
        m_slot[i] = ZVWSkin::Image(QString("LightSlider") + slices[i]);
        m_darkSlot[i] = ZVWSkin::Image(QString("DarkSlider") + slices[i]);
        m_disabledSlot[i] = ZVWSkin::Image(QString("DisabledSlider") + slices[i]);
    }
    m_knob = ZVWSkin::Image("LightSliderThumb");
    m_darkKnob = ZVWSkin::Image("DarkSliderThumb");
    m_disabledKnob = ZVWSkin::Image("DisabledSliderThumb");
}

// Centres the image on the style's handle, then keeps it inside the control sideways. With a
// handle 10 wide at x 90, an image 20 wide and a control of 100, x is first 85 and then 80.
QRectF ZVWSliderLook::KnobRect(const QRectF& baseKnob, const QSizeF& knobImage, qreal controlWidth)
{
    qreal x = baseKnob.x() + (baseKnob.width() - knobImage.width()) / 2;
    // The inner max keeps the upper bound from dropping below 0 when the control is narrower than
    // the knob; std::clamp needs ordered bounds.
    x = std::clamp(x, 0.0, std::max(0.0, controlWidth - knobImage.width()));
    const qreal y = baseKnob.y() + (baseKnob.height() - knobImage.height()) / 2;
    return QRectF(QPointF(x, y), knobImage);
}

// The images are layers, drawn in the order given: the dark variant lies over the light slot
// instead of replacing it.
std::vector<QImage> ZVWSliderLook::SlotImages(Slice slice, bool enabled) const
{
    if (!enabled)
        return {m_disabledSlot[slice]};
    if (m_darkVariant)
        return {m_slot[slice], m_darkSlot[slice]};
    return {m_slot[slice]};
}

QImage ZVWSliderLook::KnobImage(bool enabled) const
{
    if (!enabled)
        return m_disabledKnob;
    return m_darkVariant ? m_darkKnob : m_knob;
}

namespace {

// The vertical extent of an image of height h in a rectangle: centred when
// the rectangle is taller, else the rectangle's own.
QRectF Column(const QRectF& rect, qreal x, qreal width, qreal h)
{
    if (rect.height() > h)
        return QRectF(x, rect.y() + (rect.height() - h) / 2, width, h);
    return QRectF(x, rect.y(), width, rect.height());
}

} // namespace

void ZVWSliderLook::DrawBar(QPainter& painter, const QRectF& bar, bool enabled) const
{
    // The light left cap stands for the whole set here: its height, and the light caps' widths,
    // lay out the bar in each state.
    if (m_slot[LeftCap].isNull())
        return;
    const qreal leftWidth = m_slot[LeftCap].width();
    const qreal rightWidth = m_slot[RightCap].width();
    const qreal fillWidth = bar.width() - leftWidth - rightWidth;
    const qreal h = m_slot[LeftCap].height();
    const QRectF places[3] = {Column(bar, bar.x(), leftWidth, h), Column(bar, bar.x() + leftWidth, fillWidth, h),
                              Column(bar, bar.x() + leftWidth + fillWidth, rightWidth, h)};
    painter.save();
    for (int slice = 0; slice < 3; ++slice) {
        // The source is always the whole light image of the slice.
        const QRectF source(QPointF(0, 0), m_slot[slice].size());
        for (const QImage& image : SlotImages(static_cast<Slice>(slice), enabled))
            if (!image.isNull())
                painter.drawImage(places[slice], image, source);
    }
    painter.restore();
}

void ZVWSliderLook::DrawKnob(QPainter& painter, const QRectF& knob, bool enabled) const
{
    const QImage image = KnobImage(enabled);
    if (image.isNull())
        return;
    painter.save();
    painter.drawImage(Column(knob, knob.x(), knob.width(), m_knob.height()), image,
                      QRectF(QPointF(0, 0), m_knob.size()));
    painter.restore();
}

ZVWSlider::ZVWSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) { setRange(0, 100); }

void ZVWSlider::LoadSkin(bool darkVariant)
{
    m_look.LoadImages();
    m_look.SetDarkVariant(darkVariant);
    update();
}

void ZVWSlider::SetMinValue(double minimum)
{
    m_minValue = minimum;
    // Rounded up here, and down for the maximum, so that whole positions stay within the exact
    // limits: 0.5 to 9.6 becomes 1 to 9. The signal still carries the exact limit.
    setMinimum(static_cast<int>(std::ceil(minimum)));
    emit minValueChanged(minimum);
}

void ZVWSlider::SetMaxValue(double maximum)
{
    m_maxValue = maximum;
    setMaximum(static_cast<int>(std::floor(maximum)));
    emit maxValueChanged(maximum);
}

// Keeps the exact value beside the rounded position. With limits 0 to 10, 3.7 puts the slider at 4
// and FloatValue() still gives 3.7; once the slider moves to 5, it gives 5.
void ZVWSlider::SetFloatValue(double value)
{
    m_floatValue = std::min(std::max(value, m_minValue), m_maxValue);
    setValue(static_cast<int>(std::lround(m_floatValue)));
    // Read back instead of reusing the rounded number, because QSlider may have limited it: with a
    // maximum of 9.6, the value 9.6 rounds to 10 but the slider stops at 9.
    m_floatPosition = this->value();
}

double ZVWSlider::FloatValue() const
{
    return value() == m_floatPosition ? m_floatValue : value();
}

QRectF ZVWSlider::KnobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect base = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return ZVWSliderLook::KnobRect(base, m_look.KnobSize(), width());
}

void ZVWSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The slices are stretched to their places, so scaling is smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // Only the groove's height and vertical place come from the style; the bar runs the full width
    // of the widget.
    m_look.DrawBar(painter, QRectF(0, groove.y(), width(), groove.height()), isEnabled());
    m_look.DrawKnob(painter, KnobRect(), isEnabled());
}
