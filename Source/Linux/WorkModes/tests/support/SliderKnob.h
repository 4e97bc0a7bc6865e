/*
 * Asks the slider's own style for the handle's rectangle, in the slider's coordinates, from an
 * option filled with its current state.
 */
#pragma once

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

// Where the slider's style puts its knob.
inline QRect StyledSliderKnob(const QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    // Position and value differ during a drag when tracking is off.
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.subControls = QStyle::SC_SliderHandle;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}
