/*
 * Runs an off-screen EGL context and checks it by drawing and reading pixels back. GL calls act on
 * whichever host is current, so the order of creating, making current and releasing hosts decides
 * where a clear or a read lands. The fixture supplies a ready host; the creation tests make their
 * own to cover refusal and deeper colour.
 */
#include "ZarvelEGLHost.h"

#include <gtest/gtest.h>

#include "support/GLTestHost.h"
#include "ZarvelErrors.h"

namespace {

using GLHost = GLTest;

TEST_F(GLHost, IsACompatibilityContextDrawingIntoItsFramebuffer)
{
    // A host draws into a framebuffer object of its own; 0 would be the window system's
    // framebuffer.
    EXPECT_NE(host->DefaultFramebuffer(), 0u);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), host->DefaultFramebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << "profile mask " << profile;
    EXPECT_EQ(ZarvelGLHost::Current(), host.get());
}

TEST_F(GLHost, FixedFunctionDrawingReadsBack)
{
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UsePixelProjection();
    glColor4f(1, 0, 0, 1);
    glRecti(8, 4, 24, 12);  // x 8..23, y 4..11

    const PixelImage image = ReadPixels();
    // The probes sit on both sides of the edges. The right and upper limits, 24 and 12, are
    // exclusive, so 23, 11 is the last red pixel while 24, 11 and 8, 12 keep the blue of the
    // clear.
    EXPECT_EQ(image.at(8, 4), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.at(23, 11), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.at(24, 11), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(image.at(8, 12), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(image.at(7, 4), (Rgba8{0, 0, 255, 255}));
}

TEST_F(GLHost, TwoHostsTakeTurnsAndKeepTheirOwnPixels)
{
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Creating a host also makes it current, so the green clear below goes to the new one.
    auto other = ZarvelEGLHost::Create(16, 8);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->IsCurrent());
    EXPECT_FALSE(host->IsCurrent());
    EXPECT_EQ(ZarvelGLHost::Current(), other.get());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    ASSERT_TRUE(host->MakeCurrent());
    EXPECT_EQ(ZarvelGLHost::Current(), host.get());
    // Still red: the other host's clear did not reach these pixels.
    EXPECT_EQ(ReadPixels().at(3, 3), (Rgba8{255, 0, 0, 255}));

    other.reset();  // destroying a host that is not current leaves the current one alone
    EXPECT_TRUE(host->IsCurrent());
    EXPECT_FALSE(ZarvelGLHost::IsLive(nullptr));
    EXPECT_TRUE(ZarvelGLHost::IsLive(host.get()));
}

TEST_F(GLHost, DoneCurrentLeavesNoContext)
{
    host->DoneCurrent();
    EXPECT_FALSE(host->IsCurrent());
    EXPECT_EQ(ZarvelGLHost::Current(), nullptr);
    // A released context can be taken up again.
    ASSERT_TRUE(host->MakeCurrent());
}

TEST_F(GLHost, ResizeGivesANewSizeAndRefusesEmptyOnes)
{
    ASSERT_EQ(host->Resize(40, 10), 0);
    EXPECT_EQ(host->WidthInPixels(), 40);
    EXPECT_EQ(host->HeightInPixels(), 10);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(ReadPixels().at(39, 9), (Rgba8{255, 255, 255, 255}));

    // 1 << 30 is positive yet far too wide, so the check covers more than empty sizes. A refused
    // resize keeps the previous 40 pixels.
    for (const auto& [width, height] : {std::pair{0, 10}, {10, -1}, {1 << 30, 1}}) {
        EXPECT_EQ(host->Resize(width, height), kZarvelBadArgument) << width << " x " << height;
        EXPECT_EQ(host->WidthInPixels(), 40);
    }
    EXPECT_NE(EventLog().find("Event (1005)"), std::string::npos);
}

TEST(GLHostCreation, RefusesAnEmptyFramebuffer)
{
    ScopedTestHome home;
    // Failure is a null result, and no half-made context is left current.
    EXPECT_EQ(ZarvelEGLHost::Create(0, 10), nullptr);
    EXPECT_EQ(ZarvelGLHost::Current(), nullptr);
}

TEST(GLHostCreation, SixteenBitTargetsKeepSixteenBits)
{
    ScopedTestHome home;
    auto host = ZarvelEGLHost::Create(4, 4, ZarvelEGLHost::ColourDepth::k16Bit);
    ASSERT_NE(host, nullptr);
    // A value between two 8-bit steps survives only in a 16-bit target.
    const GLushort value = 32768 + 77;
    glClearColor(value / 65535.0f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLushort pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_SHORT, pixel);
    EXPECT_EQ(pixel[0], value);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
