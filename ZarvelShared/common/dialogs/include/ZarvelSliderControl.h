#pragma once

#include "ZarvelExport.h"

// The widget framework's slider as the foundation's slider wrapper drives
// it. The framework is built on the foundation, so the foundation cannot
// name the framework's class; the framework's slider implements this face
// instead. Bounds and value are floating-point, the value kept within the
// bounds; enabling and hiding are the widget's own.
class ZARVEL_EXPORT ZarvelSliderControl {
public:
    virtual ~ZarvelSliderControl() = default;

    virtual void SetMinValue(double minimum) = 0;
    virtual void SetMaxValue(double maximum) = 0;
    virtual double MinValue() const = 0;
    virtual double MaxValue() const = 0;
    virtual void SetFloatValue(double value) = 0;
    virtual double FloatValue() const = 0;
    virtual void SetControlEnabled(bool enabled) = 0;
    virtual bool IsControlEnabled() const = 0;
    virtual void SetControlHidden(bool hidden) = 0;
    virtual bool IsControlHidden() const = 0;

protected:
    ZarvelSliderControl() = default;
    ZarvelSliderControl(const ZarvelSliderControl&) = default;
    ZarvelSliderControl& operator=(const ZarvelSliderControl&) = default;
};
