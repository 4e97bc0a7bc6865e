#pragma once

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"
#include "ZarvelRowImage.h"

// The separable box blur of a whole image, in place: the schedule around
// ZarvelBoxBlurKernels. The window holds offsets around each pixel
// (columns left..right, rows top..bottom, inclusive, each range holding
// 0); outside the image the edge pixels repeat, so any window size is
// defined. The transparency channel, when the image has one, is kept.
//
// The horizontal pass runs on strips of rows and rounds to samples; the
// vertical pass then runs on strips of columns with running column sums
// and a ring of the rows still in the window. Neither pass reads what
// another strip writes, so the result is the same at every thread count.
class ZARVEL_EXPORT ZarvelBoxBlur {
public:
    // 0; "PARM" for a depth other than 8 or 16 bits or a window that does
    // not hold its own pixel; 1003 for missing rows; 1002 without work
    // memory (logged).
    [[nodiscard]] static int run(const ZarvelRowImage& image, const Rect& window);
};
