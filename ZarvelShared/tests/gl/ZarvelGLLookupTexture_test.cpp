/*
 * Tests uploading a colour table into a 3D texture, with attention to what it leaves behind.
 * SetCallerState puts unusual values into the GL state an upload has to change, and
 * ExpectCallerState checks them after success and after failure. The remaining tests cover refused
 * arguments, the life of the texture name and a release while another context is current.
 */
#include "ZarvelGLLookupTexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/GLTestHost.h"

namespace {

class GLLookupTexture : public GLTest {
protected:
    // Unpack state and texture units as a caller might have left them.
    void SetCallerState()
    {
        // The values differ from the GL defaults, so an upload that resets the state instead of
        // restoring it is noticed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glGenTextures(1, &callersTexture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_3D, callersTexture);
        glActiveTexture(GL_TEXTURE3);
    }

    void ExpectCallerState()
    {
        GLint value = 0;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
        EXPECT_EQ(value, 7);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        EXPECT_EQ(value, 8);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE3);
        // The binding query answers for the active unit, so unit 1 is selected to read it, and
        // unit 3 is put back afterwards.
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_3D, &value);
        EXPECT_EQ(static_cast<GLuint>(value), callersTexture);
        glActiveTexture(GL_TEXTURE3);
    }

    // The texture is deleted while the fixture's context still exists. Tests that never made one
    // pass 0, which GL ignores.
    void TearDown() override
    {
        glDeleteTextures(1, &callersTexture);
        GLTest::TearDown();
    }

    GLuint callersTexture = 0;
    // A 3 x 3 x 3 grid of RGB bytes: rows of 9 bytes, which only alignment 1
    // reads right.
    std::vector<uint8_t> grid = std::vector<uint8_t>(27 * 3, 128);
};

TEST_F(GLLookupTexture, UploadsALinearClampedCubeAndLeavesTheCallersState)
{
    SetCallerState();
    ZarvelGLLookupTexture lookup;
    ASSERT_EQ(lookup.Upload(grid.data(), GL_RGB, 3), 0);
    EXPECT_TRUE(lookup.IsValid());
    EXPECT_EQ(lookup.GridSize(), 3);
    ExpectCallerState();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_3D, lookup.Name());
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &value);
    EXPECT_EQ(value, 3);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    std::vector<uint8_t> back(27 * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    // The last of the 27 points begins at byte 26 x 4 = 104. Reading RGB data as RGBA fills in an
    // alpha of 255.
    EXPECT_EQ(back[26 * 4], 128);
    EXPECT_EQ(back[26 * 4 + 3], 255);
    glBindTexture(GL_TEXTURE_3D, 0);
}

TEST_F(GLLookupTexture, AGLErrorMidwayLeavesTheCallersStateAndNoValidTable)
{
    SetCallerState();
    // A bound unpack buffer too small for the table makes the upload fail
    // after the state was changed.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // While this buffer is bound GL takes the data pointer as an offset into it, and 16 bytes
    // cannot hold the 81 of the table.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);

    ZarvelGLLookupTexture lookup;
    EXPECT_EQ(lookup.Upload(grid.data(), GL_RGB, 3), GL_INVALID_OPERATION);
    EXPECT_FALSE(lookup.IsValid());
    ExpectCallerState();
    // 1282 is GL_INVALID_OPERATION in decimal.
    EXPECT_NE(EventLog().find("Event (1282)"), std::string::npos);  // logged where it happened

    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    ASSERT_EQ(lookup.Upload(grid.data(), GL_RGB, 3), 0);  // the same texture, now defined
    EXPECT_TRUE(lookup.IsValid());
}

TEST_F(GLLookupTexture, RefusesBadTablesBeforeTouchingGL)
{
    ZarvelGLLookupTexture lookup;
    EXPECT_EQ(lookup.Upload(nullptr, GL_RGB, 3), kZarvelBadArgument);
    EXPECT_EQ(lookup.Upload(grid.data(), GL_RGB, 1), kZarvelBadArgument);
    EXPECT_EQ(lookup.Upload(grid.data(), GL_RGB, 257), kZarvelBadArgument);
    EXPECT_EQ(lookup.Upload(grid.data(), GL_LUMINANCE, 3), kZarvelBadArgument);
    // A name of 0 shows that no texture was generated for the refused tables.
    EXPECT_EQ(lookup.Name(), 0u);
    EXPECT_FALSE(lookup.IsValid());
}

TEST_F(GLLookupTexture, ReuploadKeepsOneNameAndReleaseDeletesIt)
{
    ZarvelGLLookupTexture lookup;
    ASSERT_EQ(lookup.Upload(grid.data(), GL_RGB, 3), 0);
    const GLuint name = lookup.Name();
    ASSERT_EQ(lookup.Upload(grid.data(), GL_RGB, 3), 0);
    EXPECT_EQ(lookup.Name(), name);
    lookup.Release();
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(lookup.Name(), 0u);
}

TEST_F(GLLookupTexture, ReleaseWhileAnotherHostIsCurrentDeletesInItsOwnContext)
{
    ZarvelGLLookupTexture lookup;
    ASSERT_EQ(lookup.Upload(grid.data(), GL_RGB, 3), 0);
    const GLuint name = lookup.Name();
    auto other = ZarvelEGLHost::Create(4, 4);
    ASSERT_NE(other, nullptr);
    lookup.Release();
    EXPECT_TRUE(other->IsCurrent());  // the caller's context is current again
    // glIsTexture answers for the current context, so the first host must be current again before
    // the name is checked.
    ASSERT_TRUE(host->MakeCurrent());
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

} // namespace
