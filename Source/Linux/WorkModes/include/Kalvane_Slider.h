#pragma once

#include <functional>

#include "ZVWSlider.h"

// The work-mode windows' slider: the framework's skinned slider that also
// reports each release of the mouse button after a press on it (a drag of
// the knob or a click on the bar alike), once per press, so that the mode
// records one undo step per drag.
class Kalvane_Slider : public ZVWSlider {
public:
    using MouseUp = std::function<void()>;

    explicit Kalvane_Slider(QWidget* parent = nullptr);

    void SetMouseUpHandler(MouseUp handler) { m_mouseUp = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MouseUp m_mouseUp;
    bool m_pressed = false;
};
