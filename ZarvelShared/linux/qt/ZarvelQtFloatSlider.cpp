/*
 * Keeps a double value on top of Qt's integer slider. A drag computes m_value from the position,
 * while the setters bound m_value and then move the handle through ShowPosition. The position is
 * only a rounded picture of m_value.
 */
#include "ZarvelQtFloatSlider.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSteps = 1000;

} // namespace

ZarvelQtFloatSlider::ZarvelQtFloatSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    // A drag sets the float value from the position.
    connect(this, &QSlider::sliderMoved, this, [this](int position) {
        // With limits 2 and 4, position 250 gives 2 + 2 * 250 / 1000 = 2.5.
        m_value = m_minimum + (m_maximum - m_minimum) * position / kSteps;
    });
}

void ZarvelQtFloatSlider::setMinValue(double minimum)
{
    m_minimum = minimum;
    m_value = std::max(m_value, m_minimum);
    ShowPosition();
}

void ZarvelQtFloatSlider::setMaxValue(double maximum)
{
    m_maximum = maximum;
    m_value = std::min(m_value, m_maximum);
    ShowPosition();
}

void ZarvelQtFloatSlider::setFloatValue(double value)
{
    // std::clamp needs its bounds in order, and the limits, set one at a time, may be reversed.
    m_value = std::clamp(value, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
    ShowPosition();
}

void ZarvelQtFloatSlider::ShowPosition()
{
    const double range = m_maximum - m_minimum;
    const QSignalBlocker quiet(this);
    // An empty or reversed range shows 0, which also avoids dividing by zero.
    setValue(range > 0.0 ? static_cast<int>(std::lround((m_value - m_minimum) / range * kSteps)) : 0);
}
