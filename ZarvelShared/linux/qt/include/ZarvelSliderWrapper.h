#pragma once

#include "ZarvelExport.h"
#include "ZarvelSliderControl.h"
#include "ZarvelWrappedControl.h"

// The widget framework's slider (ZVWSlider, reached through the face it
// implements): bounds and value in whole numbers; the value and the
// maximum read back rounded, the minimum truncated.
class ZARVEL_EXPORT ZarvelSliderWrapper : public ZarvelWrappedControl<ZarvelSliderControl> {
public:
    void Min(unsigned long minimum);
    unsigned long Min() const;
    void Max(unsigned long maximum);
    unsigned long Max() const;
    void Value(unsigned long value);
    unsigned long Value() const;
    void Enable(bool enabled);
    bool IsEnabled() const;
    void SetHidden(bool hidden);
    bool IsHidden() const;
};
