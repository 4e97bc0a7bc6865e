#pragma once

#include "ZarvelBitmapFont.h"
#include "ZarvelExport.h"
#include "ZarvelGeometry.h"

// Capability tests and immediate-mode drawing of the preview: lines,
// circles as 30-gons, wedges and bitmap text, in the current colour and
// transformation of the current context.
class ZARVEL_EXPORT ZarvelGLDrawUtils {
public:
    static constexpr int kCirclePoints = 30;

    // False without a current context or on a core profile.
    static bool hasFBOSupport();
    static bool hasShaderSupport();

    // -1 for an identifier that names no font.
    static int fontHeightInPixels(ZarvelBitmapFontId font);
    static int textLengthInPixels(const char* text, ZarvelBitmapFontId font);
    // Each character as a bitmap from the current raster position, which
    // it advances; null draws nothing. Pixel storage is as before.
    static void drawText(const char* text, ZarvelBitmapFontId font);
    // A frame quad from (x - 4, y - 4) to (x + length + 4, y + height + 3)
    // in frameColour, then the text in textColour at (round(x), round(y)).
    // The current colour is as before. A null colour draws that part in
    // the current colour.
    static void drawFramedText(float x, float y, const char* text, ZarvelBitmapFontId font, const float* textColour,
                               const float* frameColour);

    static void glLine(float x0, float y0, float x1, float y1);
    // A filled 30-gon through the points of CirclePoint.
    static void glFillCircle(float r, float x, float y);
    static void glFrameCircle(float r, float x, float y);
    // The area between the arc from a0 to a1 (radians, 30 points) and its
    // chord.
    static void glFillWedge(float r, float x, float y, float a0, float a1);

    // Point i (0..29) of the circle: angle i x 12 degrees.
    static Vec2 CirclePoint(float r, float x, float y, int i);
};
