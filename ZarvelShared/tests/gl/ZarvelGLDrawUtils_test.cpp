/*
 * Checks the bitmap fonts, the text and shape drawing, and the capability queries. Font metrics
 * and glyph bits are tested without a context, while drawing tests run on a cleared black target
 * and look at single pixels. The capability tests make and drop contexts themselves, because the
 * answers depend on which context is current at the moment of the call.
 */
#include "ZarvelGLDrawUtils.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "ZarvelDrawContext.h"
#include "ZarvelExtensionList.h"
#include "support/GLTestHost.h"

namespace {

constexpr Rgba8 kBlack = {0, 0, 0, 255};
constexpr Rgba8 kWhite = {255, 255, 255, 255};

class GLDrawUtils : public GLTest {
protected:
    // The base set-up has to run first, since the GL calls below need a current context.
    void SetUp() override
    {
        GLTest::SetUp();
        UsePixelProjection();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // White must be current before a test calls glRasterPos, because GL copies the current
        // colour into the raster state at that call and bitmaps are drawn with the copy.
        glColor4f(1, 1, 1, 1);
    }
};

TEST(BitmapFonts, HeightsOfTheTable)
{
    const std::pair<ZarvelBitmapFontId, int> heights[] = {
        {ZarvelBitmapFontId::k9By15, 15},        {ZarvelBitmapFontId::k8By13, 13},
        {ZarvelBitmapFontId::kTimesRoman10, 7},  {ZarvelBitmapFontId::kTimesRoman24, 17},
        {ZarvelBitmapFontId::kHelvetica10, 8},   {ZarvelBitmapFontId::kHelvetica12, 9},
        {ZarvelBitmapFontId::kHelvetica18, 14},  {static_cast<ZarvelBitmapFontId>(99), -1},
        {static_cast<ZarvelBitmapFontId>(-1), -1}};
    // The last two ids are outside the table and must give -1 rather than read past it.
    for (const auto& [font, height] : heights)
        EXPECT_EQ(ZarvelGLDrawUtils::fontHeightInPixels(font), height) << static_cast<int>(font);
}

TEST(BitmapFonts, LengthsAddTheAdvancesOfPrintableCharacters)
{
    EXPECT_EQ(ZarvelGLDrawUtils::textLengthInPixels("Zoom 100%", ZarvelBitmapFontId::k9By15), 9 * 9);
    EXPECT_EQ(ZarvelGLDrawUtils::textLengthInPixels("ab", ZarvelBitmapFontId::k8By13), 16);
    // The tab and the byte 0x80 add nothing, leaving 2 x 8. Where char is signed, 0x80 is a
    // negative value, so a glyph index must not be taken from it unchecked.
    EXPECT_EQ(ZarvelGLDrawUtils::textLengthInPixels("a\tb\x80", ZarvelBitmapFontId::k8By13), 16);
    EXPECT_EQ(ZarvelGLDrawUtils::textLengthInPixels(nullptr, ZarvelBitmapFontId::k8By13), 0);
    EXPECT_EQ(ZarvelGLDrawUtils::textLengthInPixels("ab", static_cast<ZarvelBitmapFontId>(99)), 0);
}

TEST(BitmapFonts, GlyphsKeepTheirShapeWhenScaled)
{
    // A vertical bar: one column, every row above the baseline, none below.
    for (auto id : {ZarvelBitmapFontId::kHelvetica10, ZarvelBitmapFontId::kTimesRoman24}) {
        const ZarvelGlyph* bar = ZarvelBitmapFont::Find(id)->Glyph('|');
        ASSERT_NE(bar, nullptr);
        // Row 0 is the lowest row of a glyph and height - 1 the highest. The top row gives the
        // width that the other rows are compared with.
        int topRow = 0;
        for (int x = 0; x < bar->width; ++x)
            topRow += bar->IsSet(x, bar->height - 1);
        // Without this a glyph with no bits set would pass the comparison below.
        EXPECT_GE(topRow, 1);
        for (int y = 0; y < bar->height; ++y) {
            int set = 0;
            for (int x = 0; x < bar->width; ++x)
                set += bar->IsSet(x, y);
            // As wide on every row above the baseline, nothing below.
            EXPECT_EQ(set, y < bar->descent ? 0 : topRow) << y;
        }
    }
    const ZarvelGlyph* g = ZarvelBitmapFont::Find(ZarvelBitmapFontId::k9By15)->Glyph('g');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->descent, 3);
    bool descends = false;
    // Row 0 is the lowest of the three rows below the baseline, so one set bit there shows that
    // the tail is really drawn.
    for (int x = 0; x < g->width; ++x)
        descends = descends || g->IsSet(x, 0);
    EXPECT_TRUE(descends);
}

TEST_F(GLDrawUtils, TextLandsOnTheRasterPositionAndItsBaseline)
{
    // Helvetica 10 is the drawn shapes at their own size: '|' is column 2
    // from the baseline up 7 rows; '_' is row 0 above the baseline.
    glRasterPos2i(10, 20);
    ZarvelGLDrawUtils::drawText("|_", ZarvelBitmapFontId::kHelvetica10);
    const PixelImage image = ReadPixels();
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The bar is at 10 + 2 = 12, in rows 20 to 26. The underscore starts one advance
            // later, at 10 + 6 = 16, and is five pixels wide. Looking at the whole target also
            // catches stray pixels.
            const bool bar = x == 12 && y >= 20 && y < 27;
            const bool underscore = y == 20 && x >= 16 && x < 21;  // second character, advance 6
            const bool on = image.at(x, y) == kWhite;
            EXPECT_EQ(on, bar || underscore) << x << ", " << y;
            lit += on;
        }
    }
    EXPECT_EQ(lit, 7 + 5);

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);  // pixel storage as it was
}

TEST_F(GLDrawUtils, FramedTextDrawsItsFrameAndKeepsTheCurrentColour)
{
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    const float textColour[4] = {1, 1, 1, 1};
    const float frameColour[4] = {0, 0, 1, 1};
    // The fraction in x tests two roundings: the frame keeps 10.4, while the text has to start on
    // a whole pixel.
    ZarvelGLDrawUtils::drawFramedText(10.4f, 20.0f, "|", ZarvelBitmapFontId::kHelvetica10, textColour, frameColour);

    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 0.2f);
    EXPECT_EQ(colour[3], 0.8f);

    // Frame from (6.4, 16) to (20.4, 31): pixels 6..19 by 16..30.
    const PixelImage image = ReadPixels();
    const Rgba8 blue = {0, 0, 255, 255};
    // A pixel is filled when its centre is inside the frame. Centre 6.5 is right of 6.4 and 19.5
    // is left of 20.4, but 20.5 is outside, so column 20 stays black.
    EXPECT_EQ(image.at(6, 16), blue);
    EXPECT_EQ(image.at(19, 30), blue);
    EXPECT_EQ(image.at(5, 16), kBlack);
    EXPECT_EQ(image.at(20, 30), kBlack);
    EXPECT_EQ(image.at(7, 31), kBlack);
    EXPECT_EQ(image.at(12, 22), kWhite);  // the bar at round(10.4) + 2
    EXPECT_EQ(image.at(12, 19), blue);
}

TEST_F(GLDrawUtils, CirclesAndWedges)
{
    ZarvelGLDrawUtils::glFillCircle(20, 32, 32);
    PixelImage image = ReadPixels();
    EXPECT_EQ(image.at(32, 32), kWhite);
    // This point is 18 from the centre, well inside radius 20, so the straight edges that stand in
    // for the circle cannot cut it off.
    EXPECT_EQ(image.at(50, 32), kWhite);
    EXPECT_EQ(image.at(32, 53), kBlack);
    EXPECT_EQ(image.at(47, 47), kBlack);  // radius 21

    // Each shape starts from a cleared target, or the black pixels expected next could still be
    // white from the shape before.
    glClear(GL_COLOR_BUFFER_BIT);
    ZarvelGLDrawUtils::glFrameCircle(20, 32, 32);
    image = ReadPixels();
    EXPECT_EQ(image.at(32, 32), kBlack);
    EXPECT_EQ(image.at(51, 32), kWhite);

    // Half a circle above its chord.
    glClear(GL_COLOR_BUFFER_BIT);
    // Angles run from 0 to pi, which is the upper half because y points up in this projection: 13
    // above the centre is lit and 7 below is not.
    ZarvelGLDrawUtils::glFillWedge(20, 32, 32, 0.0f, static_cast<float>(std::numbers::pi));
    image = ReadPixels();
    EXPECT_EQ(image.at(32, 45), kWhite);
    EXPECT_EQ(image.at(32, 25), kBlack);

    glClear(GL_COLOR_BUFFER_BIT);
    // Half-pixel coordinates run the line through the centres of row 10, so there is no tie with
    // row 11.
    ZarvelGLDrawUtils::glLine(4.5f, 10.5f, 40.5f, 10.5f);
    image = ReadPixels();
    EXPECT_EQ(image.at(20, 10), kWhite);
    EXPECT_EQ(image.at(20, 11), kBlack);
}

TEST_F(GLDrawUtils, CentredFanLeavesNoSliceOut)
{
    // The slice between the last point (348 degrees) and the first.
    ZarvelDrawContext::glFillCircle(20, 32, 32);
    // 354 degrees is the middle of the slice that stays open if the fan does not return to its
    // first point. At distance 15 the casts cut 14.9 to 14 and -1.57 to -1, giving pixel (46, 31),
    // which is inside that slice.
    const double a = 354.0 * std::numbers::pi / 180.0;
    const PixelImage image = ReadPixels();
    EXPECT_EQ(image.at(32 + static_cast<int>(15 * std::cos(a)), 32 + static_cast<int>(15 * std::sin(a))), kWhite);
    EXPECT_EQ(image.at(32, 32 + 15), kWhite);
}

TEST(GLCapabilities, ExtensionNamesMatchWholeWords)
{
    EXPECT_TRUE(ZarvelExtensionListHas("GL_A GL_EXT_framebuffer_object GL_B", "GL_EXT_framebuffer_object"));
    EXPECT_TRUE(ZarvelExtensionListHas("GL_EXT_framebuffer_object", "GL_EXT_framebuffer_object"));
    // A plain substring search would accept this name and the next, where the wanted one is only
    // the beginning or the end of a longer word.
    EXPECT_FALSE(ZarvelExtensionListHas("GL_EXT_framebuffer_object_blit", "GL_EXT_framebuffer_object"));
    EXPECT_FALSE(ZarvelExtensionListHas("GL_X_GL_EXT_framebuffer_object", "GL_EXT_framebuffer_object"));
    EXPECT_FALSE(ZarvelExtensionListHas(nullptr, "GL_EXT_framebuffer_object"));
    EXPECT_FALSE(ZarvelExtensionListHas("", "GL_EXT_framebuffer_object"));
}

TEST(GLCapabilities, FalseWithoutAContext)
{
    ScopedTestHome home;
    // These two calls must come before the host is created, because creating it makes a context
    // current.
    EXPECT_FALSE(ZarvelGLDrawUtils::hasFBOSupport());
    EXPECT_FALSE(ZarvelGLDrawUtils::hasShaderSupport());
    auto host = ZarvelEGLHost::Create(4, 4);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(ZarvelGLDrawUtils::hasFBOSupport());
    EXPECT_TRUE(ZarvelGLDrawUtils::hasShaderSupport());
}

TEST(GLCapabilities, FalseOnACoreProfileAndNoErrorLeft)
{
    ScopedTestHome home;
    // A core context of its own, beside the project's hosts.
    auto host = ZarvelEGLHost::Create(4, 4);
    ASSERT_NE(host, nullptr);
    const EGLDisplay display = eglGetCurrentDisplay();
    // eglCreateContext makes a context for the API bound at the time, and EGL starts with OpenGL
    // ES, so desktop GL is chosen first.
    ASSERT_EQ(eglBindAPI(EGL_OPENGL_API), EGL_TRUE);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION_KHR, 3, EGL_CONTEXT_MINOR_VERSION_KHR, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR,
                                 EGL_NONE};
    const EGLContext core = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    ASSERT_NE(core, EGL_NO_CONTEXT);
    ASSERT_EQ(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, core), EGL_TRUE);
    EXPECT_EQ(glGetString(GL_EXTENSIONS), nullptr);  // what the old test would have searched
    // The query above raises an error in a core profile. Reading it here clears it, so the check
    // at the end sees just what the two capability calls leave behind.
    glGetError();
    EXPECT_FALSE(ZarvelGLDrawUtils::hasFBOSupport());
    EXPECT_FALSE(ZarvelGLDrawUtils::hasShaderSupport());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The context is released first, because EGL puts off destroying one that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, core);
}

TEST(GLText, NoWindowSystemToolkitIsLoaded)
{
    // The window-system toolkit's fonts end the process without a display.
    ScopedTestHome home;
    auto host = ZarvelEGLHost::Create(4, 4);
    ASSERT_NE(host, nullptr);
    glRasterPos2i(0, 0);
    ZarvelGLDrawUtils::drawText("x", ZarvelBitmapFontId::kHelvetica18);
    // The process map lists the shared libraries loaded so far. It is read after drawing, so a
    // library loaded on first use would show up too.
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("libglut"), std::string::npos);
}

} // namespace
