/*
 * Adds a release callback to the framework's slider: it runs once the base class has handled the
 * release of a left-button press that began on this slider.
 */
#include "Kalvane_Slider.h"

#include <QMouseEvent>

Kalvane_Slider::Kalvane_Slider(QWidget* parent) : ZVWSlider(parent) { LoadSkin(true); }

void Kalvane_Slider::mousePressEvent(QMouseEvent* event)
{
    ZVWSlider::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void Kalvane_Slider::mouseReleaseEvent(QMouseEvent* event)
{
    ZVWSlider::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_mouseUp)
        m_mouseUp();
}
