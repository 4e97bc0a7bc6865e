/*
 * Draws simple shapes and bitmap text in immediate mode and tells whether the current context
 * offers framebuffer objects and shaders. Text goes through a font found by its identifier: the
 * measuring methods size the frame, then the glyphs are drawn from the raster position. Both
 * circle methods share one outline routine, whose points come from CirclePoint.
 */
#include "ZarvelGLDrawUtils.h"

#include <cmath>
#include <numbers>

#include "ZarvelExtensionList.h"
#include "ZarvelGL.h"
#include "ZarvelGLScopes.h"

namespace {

// Emits the 30 points once, without repeating the first. A line loop closes itself, and a triangle
// fan uses point 0 as its hub, which fills the whole polygon because it is convex.
void CircleOutline(GLenum mode, float r, float x, float y)
{
    glBegin(mode);
    for (int i = 0; i < ZarvelGLDrawUtils::kCirclePoints; ++i) {
        const Vec2 p = ZarvelGLDrawUtils::CirclePoint(r, x, y, i);
        glVertex2f(p.x, p.y);
    }
    glEnd();
}

} // namespace

bool ZarvelGLDrawUtils::hasFBOSupport() { return ZarvelGLHasExtension("GL_EXT_framebuffer_object"); }

bool ZarvelGLDrawUtils::hasShaderSupport()
{
    // All three extensions are required: shader objects, the shading language and fragment shaders
    // are advertised separately.
    return ZarvelGLHasExtension("GL_ARB_shader_objects") && ZarvelGLHasExtension("GL_ARB_shading_language_100") &&
           ZarvelGLHasExtension("GL_ARB_fragment_shader");
}

int ZarvelGLDrawUtils::fontHeightInPixels(ZarvelBitmapFontId font)
{
    const ZarvelBitmapFont* found = ZarvelBitmapFont::Find(font);
    return found != nullptr ? found->Height() : -1;
}

int ZarvelGLDrawUtils::textLengthInPixels(const char* text, ZarvelBitmapFontId font)
{
    const ZarvelBitmapFont* found = ZarvelBitmapFont::Find(font);
    return found != nullptr ? found->TextLength(text) : 0;
}

void ZarvelGLDrawUtils::drawText(const char* text, ZarvelBitmapFontId font)
{
    const ZarvelBitmapFont* found = ZarvelBitmapFont::Find(font);
    if (text == nullptr || found == nullptr)
        return;
    // Glyph rows are padded only to whole bytes, so a 9-pixel row takes 2 bytes. Under GL's
    // default alignment of 4, glBitmap would skip 2 more bytes after each row and read past the
    // glyph's data.
    const ZarvelGLPixelStoreScope unpack(ZarvelGLPixelStoreScope::Direction::kUnpack);
    for (const char* c = text; *c != '\0'; ++c) {
        const ZarvelGlyph* glyph = found->Glyph(static_cast<unsigned char>(*c));
        if (glyph == nullptr)
            continue;
        // The descent as y origin places the descender rows below the baseline, and the advance
        // moves the raster position on for the next character.
        glBitmap(glyph->width, glyph->height, 0.0f, static_cast<GLfloat>(glyph->descent),
                 static_cast<GLfloat>(glyph->advance), 0.0f, glyph->rows.data());
    }
}

void ZarvelGLDrawUtils::drawFramedText(float x, float y, const char* text, ZarvelBitmapFontId font,
                                       const float* textColour, const float* frameColour)
{
    GLfloat remembered[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, remembered);

    const float length = static_cast<float>(textLengthInPixels(text, font));
    const float height = static_cast<float>(fontHeightInPixels(font));
    if (frameColour != nullptr)
        glColor4fv(frameColour);
    // For x = 10, y = 20, a text length of 50 and a font height of 13, the frame runs from (6, 16)
    // to (64, 36).
    glBegin(GL_QUADS);
    glVertex2f(x - 4.0f, y - 4.0f);
    glVertex2f(x + length + 4.0f, y - 4.0f);
    glVertex2f(x + length + 4.0f, y + height + 3.0f);
    glVertex2f(x - 4.0f, y + height + 3.0f);
    glEnd();

    // The raster colour is taken from the current colour here.
    glColor4fv(textColour != nullptr ? textColour : remembered);
    // The position passes through the current transformation; if it ends up outside the clip
    // volume, the raster position is invalid and glBitmap draws nothing.
    glRasterPos2i(static_cast<GLint>(std::lround(x)), static_cast<GLint>(std::lround(y)));
    drawText(text, font);
    glColor4fv(remembered);
}

void ZarvelGLDrawUtils::glLine(float x0, float y0, float x1, float y1)
{
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
}

void ZarvelGLDrawUtils::glFillCircle(float r, float x, float y) { CircleOutline(GL_TRIANGLE_FAN, r, x, y); }

void ZarvelGLDrawUtils::glFrameCircle(float r, float x, float y) { CircleOutline(GL_LINE_LOOP, r, x, y); }

void ZarvelGLDrawUtils::glFillWedge(float r, float x, float y, float a0, float a1)
{
    // The hub is the first arc point rather than the centre, so the filled area is bounded by a
    // chord, not by two radii.
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < kCirclePoints; ++i) {
        const float a = a0 + static_cast<float>(i) * (a1 - a0) / static_cast<float>(kCirclePoints);
        glVertex2f(x + r * std::cos(a), y + r * std::sin(a));
    }
    glEnd();
}

Vec2 ZarvelGLDrawUtils::CirclePoint(float r, float x, float y, int i)
{
    // Multiplying by the double 2 pi first keeps the division from being an integer one. Point 10
    // lies at 120 degrees: with r = 2 and x = 1 its x is 1 + 2 * (-0.5) = 0.
    const double a = 2.0 * std::numbers::pi * i / kCirclePoints;
    return {x + r * static_cast<float>(std::cos(a)), y + r * static_cast<float>(std::sin(a))};
}
