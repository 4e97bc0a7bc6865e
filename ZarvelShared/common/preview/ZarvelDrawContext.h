#pragma once

#include "ZarvelExport.h"

// The same shapes as ZarvelGLDrawUtils, the filled circle drawn from its
// centre.
class ZARVEL_EXPORT ZarvelDrawContext {
public:
    // A fan from the centre round all 30 points and back to the first.
    static void glFillCircle(float r, float x, float y);
    static void glFrameCircle(float r, float x, float y);
    static void glLine(float x0, float y0, float x1, float y1);
};
