/*
 * Checks that the GL state saved from one context comes back after another context has been made
 * current. The saved state is reached through static functions, so a test calls Save in the
 * context it wants back before it calls Restore or DebugDump. Restore has to switch the context
 * first and then set blend factors, colour and program, which are read back from GL itself. The
 * last two tests cover the context holder alone, with and without a remembered host.
 */
#include "ZarvelGLState.h"

#include <gtest/gtest.h>

#include "ZarvelFragmentShaders.h"
#include "ZarvelGLContext.h"
#include "ZarvelGLShaderManager.h"
#include "support/GLTestHost.h"

namespace {

using GLState = GLTest;
using GLContextHolder = GLTest;

struct Snapshot {
    GLint blendSrc = 0, blendDst = 0, program = 0;
    GLfloat colour[4] = {};
};

// Reads whichever context is current, so it has to run after Restore has switched back.
Snapshot Take()
{
    Snapshot s;
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    return s;
}

TEST_F(GLState, RestoreBringsBackContextBlendColourAndProgram)
{
    ZarvelGLShaderManager manager;
    ASSERT_EQ(manager.UsePassthruProgram(), 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
    ASSERT_EQ(ZarvelGLState::Save(), 0);

    // Another view draws in its own context, and this one changes too.
    auto other = ZarvelEGLHost::Create(8, 8);
    ASSERT_NE(other, nullptr);
    // The saved values are overwritten in the fixture's own context as well. Switching contexts
    // alone would then bring back GL_ONE, red and program 0, and the checks would fail.
    ASSERT_TRUE(host->MakeCurrent());
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1, 0, 0, 1);
    glUseProgram(0);
    ASSERT_TRUE(other->MakeCurrent());

    ASSERT_EQ(ZarvelGLState::Restore(), 0);
    EXPECT_TRUE(host->IsCurrent());
    const Snapshot s = Take();
    EXPECT_EQ(s.blendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(s.blendDst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(static_cast<GLuint>(s.program), manager.PassthruProgram());
    // 0.25 and 0.125 are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(s.colour[0], 0.25f);
    EXPECT_EQ(s.colour[3], 0.125f);
    glUseProgram(0);
}

TEST_F(GLState, RestoreOfAHostThatIsGoneFails)
{
    auto other = ZarvelEGLHost::Create(8, 8);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(ZarvelGLState::Save(), 0);
    // Destroys the host that Save remembered, so Restore has nothing to make current and must
    // report it.
    other.reset();
    EXPECT_EQ(ZarvelGLState::Restore(), kZarvelMissingObject);
    EXPECT_NE(EventLog().find("Event (1003)"), std::string::npos);
    ASSERT_TRUE(host->MakeCurrent());
}

TEST_F(GLState, DebugDumpWritesItsLines)
{
    glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
    ASSERT_EQ(ZarvelGLState::Save(), 0);
    ZarvelGLState::DebugDump();
    const std::string log = EventLog();
    EXPECT_NE(log.find("ZarvelGLContext::DebugDump> m_ctx = 0x"), std::string::npos);
    // Blend factors 1 and 0 are GL's defaults, GL_ONE and GL_ZERO; the test sets nothing but the
    // colour.
    EXPECT_NE(log.find("ZarvelGLState::DebugDump> blend source = 1\n"), std::string::npos);
    EXPECT_NE(log.find("ZarvelGLState::DebugDump> blend dest   = 0\n"), std::string::npos);
    EXPECT_NE(log.find("ZarvelGLState::DebugDump> cur program  = 0\n"), std::string::npos);
    EXPECT_NE(log.find("ZarvelGLState::DebugDump> cur color    = (0.500000, 0.250000, 1.000000, 1.000000)\n"),
              std::string::npos);
}

TEST_F(GLContextHolder, RestoreMakesTheRememberedHostCurrent)
{
    const ZarvelGLContext remembered = ZarvelGLContext::Current();
    EXPECT_EQ(remembered.Host(), host.get());
    auto other = ZarvelEGLHost::Create(8, 8);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(remembered.Restore(), 0);
    EXPECT_TRUE(host->IsCurrent());
}

TEST_F(GLContextHolder, RestoreWithNoneRememberedLeavesNoContextCurrent)
{
    // A default-constructed holder remembers no host, and restoring it unbinds the current one.
    EXPECT_EQ(ZarvelGLContext().Restore(), 0);
    EXPECT_EQ(ZarvelGLHost::Current(), nullptr);
    EXPECT_EQ(ZarvelGLContext::Current(), ZarvelGLContext());
    EXPECT_EQ(ZarvelGLContext().Restore(), 0);  // nothing current: nothing to do
    ASSERT_TRUE(host->MakeCurrent());
}

} // namespace
