/*
 * Gives each GL test a fresh host and context, pixel read-back and small drawing helpers. SetUp
 * must succeed before the helpers are used, since they issue GL calls on the context it leaves
 * current. A textured check can set the pixel projection, bind a texture, draw the quad and
 * compare what ReadPixels returns; TearDown then fails the test if a GL error is still pending.
 */
#include "GLTestHost.h"

#include "ZarvelErrors.h"

Rgba8 PixelImage::at(int x, int y) const
{
    // In an image 64 wide, pixel (2, 1) starts at byte (1 * 64 + 2) * 4 = 264. Both coordinates
    // must lie inside the image.
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
}

void GLTest::SetUp()
{
    // Cleared before the host is made, so the log printed on failure covers this attempt alone.
    ZarvelErrors::ClearErrorLog();
    host = ZarvelEGLHost::Create(kWidth, kHeight);
    ASSERT_NE(host, nullptr) << "no surfaceless EGL context with a compatibility profile on this machine "
                                "(Mesa's libegl-mesa0 and libgl1-mesa-dri are needed); event log:\n"
                             << EventLog();
    ASSERT_TRUE(host->IsCurrent());
}

void GLTest::TearDown()
{
    // GoogleTest runs TearDown even after a fatal failure in SetUp, when host may be null.
    if (host && host->MakeCurrent()) {
        EXPECT_EQ(PendingGLError(), 0) << "a GL error was left behind";
    }
}

void GLTest::UsePixelProjection() const
{
    glViewport(0, 0, host->WidthInPixels(), host->HeightInPixels());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, host->WidthInPixels(), 0, host->HeightInPixels(), -1, 1);
    // Ends in modelview mode, so transforms a test adds next leave the projection alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

PixelImage GLTest::ReadPixels() const
{
    PixelImage image;
    image.width = host->WidthInPixels();
    image.height = host->HeightInPixels();
    image.bytes.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, host->DefaultFramebuffer());
    // Packs rows without padding, the layout that at() indexes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
    return image;
}

std::string GLTest::EventLog() const { return ReadFileText(ZarvelErrors::LogPath()); }

int GLTest::PendingGLError() const { return static_cast<int>(glGetError()); }

TestTexture2D::TestTexture2D(int width, int height, const std::vector<uint8_t>& rgba)
{
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's default minifying filter needs mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TestTexture2D::~TestTexture2D() { glDeleteTextures(1, &m_name); }

void DrawTexturedQuad(int width, int height)
{
    glBegin(GL_QUADS);
    // The first row of texture data lands at y = 0, the bottom row under UsePixelProjection.
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(static_cast<float>(width), 0);
    glTexCoord2f(1, 1);
    glVertex2f(static_cast<float>(width), static_cast<float>(height));
    glTexCoord2f(0, 1);
    glVertex2f(0, static_cast<float>(height));
    glEnd();
}
