#pragma once

#include "ZarvelGeometry.h"

// What a preview mouse message points to: the position in the view's own
// device pixels (y growing downwards), the pressure and whether the event
// came from a tablet pen. Each mouse handler of a view keeps one record,
// overwritten by its next event.
struct ZarvelMouse {
    VPoint position{0, 0};
    float pressure = 0.0f;
    bool tablet = false;
};
