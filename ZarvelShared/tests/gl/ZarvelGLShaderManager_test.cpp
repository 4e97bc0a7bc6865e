/*
 * Exercises the shader manager from compiling and linking to setting uniforms, and reads back both
 * GL's own state and the event log. Build gives most tests a linked program, which
 * UseShaderProgram makes current before uniforms are set. Failures are expected to return a code
 * or a zero name, to write to the log and to leave no GL error pending for the next caller.
 */
#include "ZarvelGLShaderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZarvelErrors.h"
#include "ZarvelFragmentShaders.h"
#include "support/GLTestHost.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // The search moves on by one character, so overlapping matches would count separately.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class GLShaderManager : public GLTest {
protected:
    // Returns 0 if compiling or linking fails, so callers check the name or the log.
    GLuint Build(const char* mainSource)
    {
        const auto sources = MainProgramSources(mainSource);
        return manager.CreateShaderProgram(nullptr, sources.data());
    }

    ZarvelGLShaderManager manager;
};

TEST_F(GLShaderManager, BuildsEveryMainProgramFromItsThreeSources)
{
    for (const char* main : {ZarvelDefaultMainFragShader, KVWizardSharpenMainFragShader, KalvaneProDefaultMainFragShader}) {
        const GLuint program = Build(main);
        EXPECT_NE(program, 0u) << EventLog();
        EXPECT_EQ(PendingGLError(), 0);
    }
    EXPECT_EQ(EventLog(), "");
}

TEST_F(GLShaderManager, CompileFailureWritesTheInfoLogAndReports1012)
{
    // Source lists end with a null pointer instead of carrying a length.
    const char* const broken[] = {"void main() { gl_FragColor = vec4(undeclaredThing); }\n", nullptr};
    EXPECT_EQ(manager.CreateShaderProgram(nullptr, broken), 0u);

    const std::string log = EventLog();
    EXPECT_NE(log.find("ZarvelGLShaderManager::CompileShader> Error in shader compilation!\n"), std::string::npos);
    EXPECT_NE(log.find("ZarvelGLShaderManager::CompileShader> Info log: "), std::string::npos);
    EXPECT_NE(log.find("undeclaredThing"), std::string::npos) << log;  // the compiler's own words
    EXPECT_NE(log.find("Event (1012)"), std::string::npos);

    // The steps are repeated one at a time: creating the shader succeeds even with bad source, and
    // the error first appears when it is compiled. The shader belongs to the test, which deletes
    // it.
    const GLuint shader = manager.CreateShader(GL_FRAGMENT_SHADER, broken);
    ASSERT_NE(shader, 0u);
    EXPECT_EQ(manager.CompileShader(shader), kZarvelShaderBuildFailed);
    glDeleteShader(shader);
}

TEST_F(GLShaderManager, LinkFailureWritesTheInfoLogAndReports1012)
{
    // A fragment shader without main compiles on its own, so the failure comes from the link step.
    const char* const noMain[] = {"vec4 Helper() { return vec4(1.0); }\n", nullptr};
    EXPECT_EQ(manager.CreateShaderProgram(nullptr, noMain), 0u);
    const std::string log = EventLog();
    EXPECT_NE(log.find("ZarvelGLShaderManager::LinkProgram> Error in program linkage!\n"), std::string::npos);
    EXPECT_NE(log.find("ZarvelGLShaderManager::LinkProgram> Info log: "), std::string::npos) << log;
    EXPECT_NE(log.find("Event (1012)"), std::string::npos);
}

TEST_F(GLShaderManager, EmptySourceListsAreRefusedBeforeAnyGLCall)
{
    const char* const empty[] = {nullptr};
    host->DoneCurrent();  // any GL call would now do nothing and answer 0
    EXPECT_EQ(manager.CreateShader(GL_FRAGMENT_SHADER, nullptr), 0u);
    EXPECT_EQ(manager.CreateShader(GL_FRAGMENT_SHADER, empty), 0u);
    // The two refusals are told apart from a GL call that did nothing by their log entries, as
    // both cases return 0.
    EXPECT_EQ(Occurrences(EventLog(), "Event (1012)"), 2u);
    ASSERT_TRUE(host->MakeCurrent());
    EXPECT_EQ(manager.CreateShaderProgram(nullptr, empty), 0u);
    EXPECT_EQ(PendingGLError(), 0);
}

TEST_F(GLShaderManager, UseRecordsAProgramOnlyOnceItIsCurrent)
{
    const GLuint program = Build(ZarvelDefaultMainFragShader);
    ASSERT_NE(program, 0u);
    ASSERT_EQ(manager.UseShaderProgram(program), 0);
    EXPECT_EQ(manager.CurrentProgram(), program);

    // Not a program at all.
    EXPECT_EQ(manager.UseShaderProgram(program + 1000), kZarvelBadArgument);
    EXPECT_EQ(manager.CurrentProgram(), program);

    // A program that was never linked cannot be made current.
    const GLuint unlinked = manager.CreateProgram();
    EXPECT_EQ(manager.UseShaderProgram(unlinked), GL_INVALID_OPERATION);
    EXPECT_EQ(manager.CurrentProgram(), program);
    GLint current = 0;
    // GL is asked directly, so the recorded program and the one really in use are shown to agree
    // after the failures.
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program);

    // Program 0 is a valid request: it takes the current program out of use.
    ASSERT_EQ(manager.UseShaderProgram(0), 0);
    EXPECT_EQ(manager.CurrentProgram(), 0u);
    EXPECT_EQ(manager.DeleteProgram(unlinked), 0);
}

TEST_F(GLShaderManager, SetsUniformsOfTheCurrentProgram)
{
    const GLuint program = Build(KVWizardSharpenMainFragShader);
    ASSERT_NE(program, 0u);
    ASSERT_EQ(manager.UseShaderProgram(program), 0);

    std::vector<Vec2> offsets(25);
    std::vector<float> kernel(100);
    for (int i = 0; i < 25; ++i) {
        // The offsets form a 5 x 5 grid around the centre. Index 13 gives 13 % 5 - 2 = 1 and 13 /
        // 5 - 2 = 0, the pair read back below.
        offsets[static_cast<size_t>(i)] = {static_cast<float>(i % 5 - 2), static_cast<float>(i / 5 - 2)};
        for (int c = 0; c < 4; ++c)
            kernel[static_cast<size_t>(i * 4 + c)] = static_cast<float>(i) + 0.25f * static_cast<float>(c);
    }
    EXPECT_EQ(manager.SetUniformVariable("u_bEnableCheckerboard", 1), 0);
    EXPECT_EQ(manager.SetUniformVariable("u_sharpenAmount", 0.75f), 0);
    EXPECT_EQ(manager.SetUniformVariable("u_sharpenOffset", 25, offsets.data()), 0);
    EXPECT_EQ(manager.SetUniformVec4Array("u_sharpenKernel", 25, kernel.data()), 0);

    GLint flag = 0;
    glGetUniformiv(program, glGetUniformLocation(program, "u_bEnableCheckerboard"), &flag);
    EXPECT_EQ(flag, 1);
    GLfloat value[4] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "u_sharpenAmount"), value);
    EXPECT_EQ(value[0], 0.75f);
    glGetUniformfv(program, glGetUniformLocation(program, "u_sharpenOffset[13]"), value);
    EXPECT_EQ(value[0], 1.0f);
    EXPECT_EQ(value[1], 0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "u_sharpenKernel[24]"), value);
    // Tap 24, component 3, is 24 + 0.25 x 3 = 24.75, which a float holds exactly. It is the last
    // float of the array, so a short upload would be noticed.
    EXPECT_EQ(value[3], 24.75f);
    EXPECT_EQ(EventLog(), "");
}

TEST_F(GLShaderManager, AMissingUniformIsReportedOnceAndLeavesNoGLError)
{
    // The guided program has no grey flag.
    const GLuint guided = Build(ZarvelDefaultMainFragShader);
    ASSERT_EQ(manager.UseShaderProgram(guided), 0);
    // The loop stands for a program that sets the same missing names frame after frame. The code
    // must come back on each call, while the log must not grow with the frames.
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_EQ(manager.SetUniformVariable("u_bEnableGrayScale", 1), kZarvelShaderVariableMissing);
        EXPECT_EQ(manager.SetUniformVariable("u_sharpenAmount", 0.5f), kZarvelShaderVariableMissing);
        EXPECT_EQ(PendingGLError(), 0);
    }
    const std::string log = EventLog();
    EXPECT_EQ(Occurrences(log, "ZarvelGLShaderManager::SetUniformVariable> ERROR: variable \"u_bEnableGrayScale\" "
                               "not found\n"),
              1u);
    // Two names are missing, yet the event is logged once for this program. The second program
    // below adds one more.
    EXPECT_EQ(Occurrences(log, "Event (1013)"), 1u);

    // Another program reports its own missing names.
    const GLuint other = Build(ZarvelDefaultMainFragShader);
    ASSERT_EQ(manager.UseShaderProgram(other), 0);
    EXPECT_EQ(manager.SetUniformVariable("u_sharpenAmount", 0.5f), kZarvelShaderVariableMissing);
    EXPECT_EQ(Occurrences(EventLog(), "Event (1013)"), 2u);
}

TEST_F(GLShaderManager, UniformsWithoutAProgramOrWithBadArgumentsLeaveNoGLError)
{
    EXPECT_EQ(manager.SetUniformVariable("u_inputSampler", 0), kZarvelShaderVariableMissing);
    EXPECT_EQ(PendingGLError(), 0);

    ASSERT_EQ(manager.UseShaderProgram(Build(ZarvelDefaultMainFragShader)), 0);
    EXPECT_EQ(manager.SetUniformVariable(nullptr, 0), kZarvelBadArgument);
    // The cast picks the integer overload, since a bare nullptr would also fit the one for Vec2
    // arrays.
    EXPECT_EQ(manager.SetUniformVariable("u_inputSampler", 3, static_cast<const int*>(nullptr)), kZarvelBadArgument);
    // A sampler takes no float: the GL error is reported and not left behind.
    EXPECT_EQ(manager.SetUniformVariable("u_inputSampler", 1.0f), GL_INVALID_OPERATION);
    // An error left pending would be blamed on whichever GL call is checked next.
    EXPECT_EQ(PendingGLError(), 0);
}

TEST_F(GLShaderManager, PassthroughProgramIsBuiltOnceAndShowsTheTexel)
{
    ASSERT_EQ(manager.UsePassthruProgram(), 0);
    const GLuint first = manager.PassthruProgram();
    ASSERT_NE(first, 0u);
    // Dropping the program in between makes the second call select it again, without building a
    // new one.
    ASSERT_EQ(manager.UseShaderProgram(0), 0);
    ASSERT_EQ(manager.UsePassthruProgram(), 0);
    EXPECT_EQ(manager.PassthruProgram(), first);
    EXPECT_EQ(manager.CurrentProgram(), first);

    // A single texel covers the whole quad, so any pixel shows it. The alpha of 40 must come
    // through as well.
    const TestTexture2D texture(1, 1, {10, 20, 30, 40});
    EXPECT_EQ(manager.SetUniformVariable("u_inputSampler", 0), 0);
    UsePixelProjection();
    DrawTexturedQuad(kWidth, kHeight);
    EXPECT_EQ(ReadPixels().at(5, 5), (Rgba8{10, 20, 30, 40}));
}

TEST_F(GLShaderManager, AttachAndDetachOnlyChangeWhatIsNeeded)
{
    const char* const sources[] = {ZarvelPassthruMainFragShader, nullptr};
    const GLuint shader = manager.CreateShader(GL_FRAGMENT_SHADER, sources);
    ASSERT_EQ(manager.CompileShader(shader), 0);
    const GLuint program = manager.CreateProgram();
    EXPECT_FALSE(manager.IsShaderAttached(program, shader));
    EXPECT_EQ(manager.AttachShader(program, shader), 0);
    // GL itself raises an error when a shader is attached twice or detached when it is not
    // attached, so both repeats must be caught before the call.
    EXPECT_EQ(manager.AttachShader(program, shader), 0);  // already attached: no GL error
    EXPECT_TRUE(manager.IsShaderAttached(program, shader));
    EXPECT_EQ(manager.DetachShader(program, shader), 0);
    EXPECT_EQ(manager.DetachShader(program, shader), 0);
    EXPECT_FALSE(manager.IsShaderAttached(program, shader));
    // The log is checked here because the next call adds an event on purpose.
    EXPECT_EQ(EventLog(), "");

    EXPECT_FALSE(manager.IsShaderAttached(program, program + 500));
    EXPECT_NE(EventLog().find("Event (1005)"), std::string::npos);
    glDeleteShader(shader);
    // Deleting program 0 counts as success, so a caller may pass a name that was never made.
    EXPECT_EQ(manager.DeleteShaderProgram(0), 0);
    EXPECT_EQ(manager.DeleteShaderProgram(program), 0);
}

TEST_F(GLShaderManager, ShadersAreAvailableOnlyWithAContext)
{
    EXPECT_TRUE(ZarvelGLShaderManager::ShadersAvailable());
    // The query is static and has no manager to remember an earlier answer for, so it must notice
    // that the context is gone.
    host->DoneCurrent();
    EXPECT_FALSE(ZarvelGLShaderManager::ShadersAvailable());
}

} // namespace
