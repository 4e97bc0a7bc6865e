#pragma once

#include "KVViewGeometry.h"

// A mouse event as the work-mode views receive it, free of any toolkit.
struct KVViewEvent {
    enum Modifier : unsigned {
        kShift = 1u << 0,
        kControl = 1u << 1,
        kOption = 1u << 2,
        kCommand = 1u << 3,
    };

    // In the coordinates of the event's window: points, y up.
    KVPoint locationInWindow;
    unsigned modifiers = 0; // Modifier flags
    int clickCount = 0;
    // Scroll-wheel movement in points; 0 for the other events.
    double deltaX = 0.0, deltaY = 0.0;
};
