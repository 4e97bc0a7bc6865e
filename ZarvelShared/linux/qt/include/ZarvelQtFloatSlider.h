#pragma once

#include <QSlider>

#include "ZarvelExport.h"

// A horizontal slider whose bounds and value are floats, as the product's
// sliders are (the widget framework's slider slots in later); the
// position shown is the value rounded onto 1000 steps of the range.
class ZARVEL_EXPORT ZarvelQtFloatSlider : public QSlider {
public:
    explicit ZarvelQtFloatSlider(QWidget* parent = nullptr);

    void setMinValue(double minimum);
    void setMaxValue(double maximum);
    double minValue() const { return m_minimum; }
    double maxValue() const { return m_maximum; }
    // Kept within the bounds.
    void setFloatValue(double value);
    double floatValue() const { return m_value; }

private:
    void ShowPosition();

    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_value = 0.0;
};
