#pragma once

#include <string>

#include "ZarvelExport.h"

// The portable face of one control of a window, as a controller drives it:
// a number, a text, an enabled state, whether it is shown and, for
// sliders, a range. What the
// number means is the control's own: a check box's or a button's state (1
// on), a slider's value, a pop-up's selected index, an image button's image
// index, the integer a text field shows. A control that has no text or no
// range ignores those calls. The window owns its controls; a controller
// only borrows them for the window's life.
class ZARVEL_EXPORT ZarvelControl {
public:
    virtual ~ZarvelControl() = default;

    virtual void SetValue(long value) = 0;
    virtual long Value() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetHidden(bool hidden) = 0;
    virtual bool IsHidden() const = 0;
    virtual void SetRange(long minimum, long maximum) = 0;

protected:
    ZarvelControl() = default;
    ZarvelControl(const ZarvelControl&) = default;
    ZarvelControl& operator=(const ZarvelControl&) = default;
};
