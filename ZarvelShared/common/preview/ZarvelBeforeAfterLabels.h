#pragma once

#include <vector>

#include "ZarvelExport.h"

// The "Before" and "After" labels of the preview's viewports: where each
// dark quad and its text go in a viewport of width w and height h, with
// (0, 0) at the top left.
struct ZarvelBeforeAfterLabel {
    const char* text;
    int left, top, right, bottom;  // the quad
    int textX, textY;              // the text's raster position
};

// The labels of a viewport in a view mode; none for viewports that carry
// none.
ZARVEL_EXPORT std::vector<ZarvelBeforeAfterLabel> ZarvelBeforeAfterLabels(int viewportID, int viewMode, int w, int h);

// Draws labels into the current GL viewport of width w and height h: each
// quad black at alpha 0.5, its text white at alpha 0.8 in the 18-point
// Helvetica bitmap font. The projection, blending and colour are as before.
ZARVEL_EXPORT void ZarvelDrawBeforeAfterLabels(const std::vector<ZarvelBeforeAfterLabel>& labels, int w, int h);
