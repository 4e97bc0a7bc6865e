/*
 * Checks that the scope objects save GL state when built and put it back when destroyed, on an
 * early return as well as at the normal end. The tests set unusual values, enter a scope and read
 * the state again with Integer and Float.
 */
#include "ZarvelGLScopes.h"

#include <gtest/gtest.h>

#include "support/GLTestHost.h"

namespace {

using GLScopes = GLTest;

GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

GLfloat Float(GLenum name)
{
    GLfloat value = 0;
    glGetFloatv(name, &value);
    return value;
}

// An upload that gives up half-way, as code does after a GL error.
int UploadThatGivesUp(bool giveUp)
{
    const ZarvelGLActiveTextureScope unit;
    const ZarvelGLPixelTransferScaleScope scales(2.0f, 2.0f);
    ZarvelGLPixelStoreScope unpack(ZarvelGLPixelStoreScope::Direction::kUnpack);
    // The row length changes after the scope was built, so its destructor must restore the value
    // saved at the start, not the one set last.
    unpack.SetRowLength(1000);
    glActiveTexture(GL_TEXTURE1);
    if (giveUp)
        return GL_INVALID_OPERATION;
    glActiveTexture(GL_TEXTURE2);
    return 0;
}

TEST_F(GLScopes, EveryPathPutsTheStateBack)
{
    for (bool giveUp : {true, false}) {
        glActiveTexture(GL_TEXTURE3);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 5);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        // 0.5 is neither the GL default of 1 nor the 2 used inside, so resetting to the default
        // would fail. Alpha keeps its default, to show that it is restored as well.
        glPixelTransferf(GL_RED_SCALE, 0.5f);
        (void)UploadThatGivesUp(giveUp);
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
        EXPECT_EQ(Integer(GL_UNPACK_ROW_LENGTH), 5);
        EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), 2);
        EXPECT_EQ(Float(GL_RED_SCALE), 0.5f);
        EXPECT_EQ(Float(GL_ALPHA_SCALE), 1.0f);
    }
}

TEST_F(GLScopes, InsideTheScopeRowsAreTightAndScalesSet)
{
    glPixelStorei(GL_PACK_ROW_LENGTH, 9);
    glPixelStorei(GL_PACK_SKIP_ROWS, 2);
    {
        const ZarvelGLPixelStoreScope pack(ZarvelGLPixelStoreScope::Direction::kPack);
        // The first argument scales the colour channels and the second alpha, as the two checks on
        // blue and alpha show.
        const ZarvelGLPixelTransferScaleScope scales(2.0f, 1.0f);
        EXPECT_EQ(Integer(GL_PACK_ROW_LENGTH), 0);
        EXPECT_EQ(Integer(GL_PACK_SKIP_ROWS), 0);
        EXPECT_EQ(Integer(GL_PACK_ALIGNMENT), 1);
        EXPECT_EQ(Float(GL_BLUE_SCALE), 2.0f);
        EXPECT_EQ(Float(GL_ALPHA_SCALE), 1.0f);
    }
    EXPECT_EQ(Integer(GL_PACK_ROW_LENGTH), 9);
    EXPECT_EQ(Integer(GL_PACK_SKIP_ROWS), 2);
    // Alignment was not set by this test, so 4 is the GL default coming back.
    EXPECT_EQ(Integer(GL_PACK_ALIGNMENT), 4);
    EXPECT_EQ(Float(GL_BLUE_SCALE), 1.0f);
}

} // namespace
