#pragma once

#include <QImage>

// One frame of the about box's page change, drawn with the painter from the
// old page's picture and the new one's (the same size): time 0 is the old
// page, 1 the new one. The styles:
//   0 copy machine: a bar of light sweeps across and leaves the new page
//   1 disintegrate: the old page falls apart block by block in a noise mask
//   2 dissolve: the pages blend
//   3 flash: a flash from the middle whites out the old page, then fades
//     to the new one
//   4 mod: the new page grows in diagonal bands
//   5 page curl: the old page curls away from its lower right corner at
//     -45 degrees, its shaded back showing, the new page beneath
//   7 swipe: a soft-edged wipe from the left
//   6 and any other: ripple: a shining ring spreads from the middle with
//     the new page inside it
QImage ZVTTransitionFrame(int style, const QImage& from, const QImage& to, double time);
