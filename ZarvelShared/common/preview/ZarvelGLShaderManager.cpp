/*
 * Compiles source lists into shaders, links them into programs and sets uniforms of the program
 * last made current. A build runs from CreateShaderProgram through CreateShader, CompileShader,
 * AttachShader and LinkProgram, and the first step that fails ends it with 0. Compiling and
 * linking share one routine that turns the GL status and info log into a status code.
 * UseShaderProgram must succeed before a uniform can be set, because the setters look names up in
 * the program it records. A set of program and name pairs keeps a missing uniform from being
 * logged again on later frames.
 */
#include "ZarvelGLShaderManager.h"

#include <string_view>
#include <vector>

#include "ZarvelErrors.h"
#include "ZarvelFragmentShaders.h"
#include "ZarvelGLDrawUtils.h"
#include "ZarvelGLErrors.h"

namespace {

// The info log goes into the event log line by line, so that no line is
// cut by the size of one entry.
void LogInfoLog(const char* place, const char* infoLog)
{
    // For "a\n\nb" this logs a, skips the empty line and logs b. Text after the last newline is
    // logged too, since substr with npos takes the whole rest.
    std::string_view rest(infoLog);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        if (!line.empty())
            ZarvelErrors::LogEntry("%s> Info log: %s\n", place, line.c_str());
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

// A compiled shader or a linked program, and how to ask it how it went.
struct BuildStep {
    GLuint object;
    GLenum statusName;
    // Shaders and programs have separate query functions with equal signatures, so one pointer
    // type serves both and BuildStatus needs no branch on the kind of object.
    decltype(&glGetShaderiv) getStatus;
    decltype(&glGetShaderInfoLog) getInfoLog;
    const char* place;
    const char* failure;
};

// The GL error of the step, or 1012 with the info log when it failed.
int BuildStatus(const BuildStep& step)
{
    // An error raised by the compile or link call itself, such as for a name of the wrong kind,
    // returns here before the status is asked for.
    if (const int error = ZARVEL_GL_CHECK(); error != 0)
        return error;
    GLint succeeded = GL_FALSE;
    step.getStatus(step.object, step.statusName, &succeeded);
    if (succeeded == GL_TRUE)
        return ZARVEL_GL_CHECK();
    // The extra zeroed byte keeps the text terminated, and an object without a log leaves an empty
    // string, for which LogInfoLog writes nothing.
    std::vector<char> infoLog(ZarvelGLShaderManager::kInfoLogLength + 1, '\0');
    step.getInfoLog(step.object, ZarvelGLShaderManager::kInfoLogLength, nullptr, infoLog.data());
    ZarvelErrors::LogEntry("%s> %s\n", step.place, step.failure);
    LogInfoLog(step.place, infoLog.data());
    ZARVEL_LOG_EVENT(kZarvelShaderBuildFailed);
    return kZarvelShaderBuildFailed;
}

// A null list counts as 0 and the closing null is not counted, so {a, b, null} gives 2.
int CountSources(const char* const* sources)
{
    int count = 0;
    while (sources != nullptr && sources[count] != nullptr)
        ++count;
    return count;
}

} // namespace

// The caller owns the program returned. On a failure after glCreateProgram the program is deleted
// here, so a result of 0 leaves the caller no program to release.
GLuint ZarvelGLShaderManager::CreateShaderProgram(const char* const* vertexSources,
                                                  const char* const* fragmentSources)
{
    const GLuint program = glCreateProgram();
    if (program == 0) {
        ZARVEL_LOG_EVENT(kZarvelShaderBuildFailed);
        return 0;
    }
    const std::pair<GLenum, const char* const*> stages[] = {{GL_VERTEX_SHADER, vertexSources},
                                                            {GL_FRAGMENT_SHADER, fragmentSources}};
    for (const auto& [type, sources] : stages) {
        // A stage without sources gets no shader and is left to the fixed pipeline; the
        // pass-through program relies on this for its vertex stage.
        if (sources == nullptr)
            continue;
        const GLuint shader = CreateShader(type, sources);
        if (shader == 0) {
            glDeleteProgram(program);
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return 0;
        }
        // The shader is attached only once it has compiled, so a failed compile keeps its own
        // status instead of surfacing later as a link error.
        int status = CompileShader(shader);
        if (status == 0)
            status = AttachShader(program, shader);
        if (status != 0) {
            glDeleteShader(shader);
            glDeleteProgram(program);
            ZARVEL_LOG_EVENT(status);
            return 0;
        }
    }
    if (const int status = LinkProgram(program); status != 0) {
        glDeleteProgram(program);
        ZARVEL_LOG_EVENT(status);
        return 0;
    }
    return program;
}

GLuint ZarvelGLShaderManager::CreateShader(GLenum type, const char* const* sources)
{
    const int count = CountSources(sources);
    if (count == 0) {
        ZARVEL_LOG_EVENT(kZarvelShaderBuildFailed);
        return 0;
    }
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        ZARVEL_GL_CHECK();
        return 0;
    }
    // Null in place of the lengths makes GL read each string up to its terminating zero.
    glShaderSource(shader, count, sources, nullptr);
    if (ZARVEL_GL_CHECK() != 0) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

int ZarvelGLShaderManager::CompileShader(GLuint shader)
{
    glCompileShader(shader);
    return BuildStatus({shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                        "ZarvelGLShaderManager::CompileShader", "Error in shader compilation!"});
}

int ZarvelGLShaderManager::LinkProgram(GLuint program)
{
    glLinkProgram(program);
    return BuildStatus({program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                        "ZarvelGLShaderManager::LinkProgram", "Error in program linkage!"});
}

bool ZarvelGLShaderManager::IsShaderAttached(GLuint program, GLuint shader)
{
    if (glIsProgram(program) != GL_TRUE || glIsShader(shader) != GL_TRUE) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return false;
    }
    // At most kMaxAttachedShaders names are fetched. GL writes how many it filled in to count, so
    // the zeroes behind them are never compared.
    std::vector<GLuint> attached(kMaxAttachedShaders);
    GLsizei count = 0;
    glGetAttachedShaders(program, kMaxAttachedShaders, &count, attached.data());
    for (GLsizei i = 0; i < count; ++i) {
        if (attached[static_cast<size_t>(i)] == shader)
            return true;
    }
    return false;
}

int ZarvelGLShaderManager::AttachShader(GLuint program, GLuint shader)
{
    // Attaching a shader twice is a GL error, hence the test. For a bad name the test answers
    // false, so glAttachShader still runs and its GL error becomes the status.
    if (!IsShaderAttached(program, shader))
        glAttachShader(program, shader);
    return ZARVEL_GL_CHECK();
}

int ZarvelGLShaderManager::DetachShader(GLuint program, GLuint shader)
{
    // Detaching a shader that is not attached is a GL error, so that case is passed over and
    // leaves the program as it was.
    if (IsShaderAttached(program, shader))
        glDetachShader(program, shader);
    return ZARVEL_GL_CHECK();
}

GLuint ZarvelGLShaderManager::CreateProgram() { return glCreateProgram(); }

int ZarvelGLShaderManager::UseShaderProgram(GLuint program)
{
    // glIsProgram answers false for 0, so 0 has to be let through separately to switch programs
    // off.
    if (program != 0 && glIsProgram(program) != GL_TRUE) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    glUseProgram(program);
    if (const int error = ZARVEL_GL_CHECK(); error != 0)
        return error;
    // Recorded last, so that FindUniform never looks names up in a program that GL refused to make
    // current.
    m_programObj = program;
    return 0;
}

int ZarvelGLShaderManager::UsePassthruProgram()
{
    // A failed build leaves the member at 0, so the next call tries again. The list has a fragment
    // shader only; the null behind it ends the list for CountSources.
    if (m_passthruProgramObj == 0) {
        const char* const sources[] = {ZarvelPassthruMainFragShader, nullptr};
        m_passthruProgramObj = CreateShaderProgram(nullptr, sources);
        if (m_passthruProgramObj == 0) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
    }
    return UseShaderProgram(m_passthruProgramObj);
}

int ZarvelGLShaderManager::DeleteProgram(GLuint program)
{
    glDeleteProgram(program);
    // GL may hand the same name to a later program, whose missing uniforms would stay unlogged if
    // the old entries were kept.
    ForgetReports(program);
    if (program == m_passthruProgramObj)
        m_passthruProgramObj = 0;  // made again on next use
    return ZARVEL_GL_CHECK();
}

int ZarvelGLShaderManager::DeleteShaderProgram(GLuint program) { return program == 0 ? 0 : DeleteProgram(program); }

bool ZarvelGLShaderManager::ShadersAvailable() { return ZarvelGLDrawUtils::hasShaderSupport(); }

void ZarvelGLShaderManager::Reset()
{
    // With the pass-through name at 0 the next UsePassthruProgram builds a new one, and missing
    // uniforms are logged afresh.
    m_programObj = 0;
    m_passthruProgramObj = 0;
    m_reportedMissing.clear();
}

void ZarvelGLShaderManager::ForgetReports(GLuint program)
{
    // erase returns the iterator after the removed entry; advancing the erased one instead would
    // be undefined.
    for (auto it = m_reportedMissing.begin(); it != m_reportedMissing.end();)
        it = it->first == program ? m_reportedMissing.erase(it) : std::next(it);
}

int ZarvelGLShaderManager::FindUniform(const char* name, int count, const void* values, MissingReport report,
                                       GLint& location)
{
    // Set first, so the caller has an invalid location on every early return. A count of 0 may
    // come with null values.
    location = -1;
    if (name == nullptr || count < 0 || (count > 0 && values == nullptr)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Asking a name that is no linked program would raise a GL error;
    // such a program has no variables at all.
    GLint linked = GL_FALSE;
    if (m_programObj != 0 && glIsProgram(m_programObj) == GL_TRUE)
        glGetProgramiv(m_programObj, GL_LINK_STATUS, &linked);
    // GL also answers -1 for a uniform the linker dropped because no shader uses it, so a declared
    // name can count as missing.
    if (linked == GL_TRUE)
        location = glGetUniformLocation(m_programObj, name);
    if (location >= 0)
        return 0;
    // emplace reports true only for a pair not seen before, so repeats skip the log but still
    // return kZarvelShaderVariableMissing. Program 0 is a key like the others.
    if (m_reportedMissing.emplace(m_programObj, name).second) {
        if (report == MissingReport::kMessage)
            ZarvelErrors::LogEntry("ZarvelGLShaderManager::SetUniformVariable> ERROR: variable \"%s\" not found\n",
                                   name);
        else
            ZARVEL_LOG_EVENT(kZarvelShaderVariableMissing);
    }
    return kZarvelShaderVariableMissing;
}

// Runs the setter only when the name was found. The glUniform calls act on GL's current program
// while the location comes from the recorded one, so both must be the same program: a glUseProgram
// made elsewhere in between breaks this. The setters capture by reference, which holds because
// they run before this call returns.
template <class Setter>
int ZarvelGLShaderManager::SetUniform(const char* name, int count, const void* values, MissingReport report,
                                      Setter set)
{
    GLint location = -1;
    if (const int status = FindUniform(name, count, values, report, location); status != 0)
        return status;
    set(location);
    return ZARVEL_GL_CHECK();
}

int ZarvelGLShaderManager::SetUniformVariable(const char* name, int value)
{
    // The one setter that logs the missing name itself. Samplers are set through this overload as
    // well, since GL takes a texture unit only as an integer.
    return SetUniform(name, 1, &value, MissingReport::kMessage, [&](GLint at) { glUniform1i(at, value); });
}

int ZarvelGLShaderManager::SetUniformVariable(const char* name, int count, const int* values)
{
    return SetUniform(name, count, values, MissingReport::kEvent, [&](GLint at) { glUniform1iv(at, count, values); });
}

int ZarvelGLShaderManager::SetUniformVariable(const char* name, Vec2 value)
{
    return SetUniform(name, 1, &value, MissingReport::kEvent, [&](GLint at) { glUniform2f(at, value.x, value.y); });
}

int ZarvelGLShaderManager::SetUniformVariable(const char* name, int count, const Vec2* values)
{
    // The cast below reads the array as packed floats, 3 values as 6 floats, so padding in Vec2
    // would shift the values after the first.
    static_assert(sizeof(Vec2) == 2 * sizeof(float));
    return SetUniform(name, count, values, MissingReport::kEvent,
                      [&](GLint at) { glUniform2fv(at, count, reinterpret_cast<const GLfloat*>(values)); });
}

int ZarvelGLShaderManager::SetUniformVariable(const char* name, float value)
{
    return SetUniform(name, 1, &value, MissingReport::kEvent, [&](GLint at) { glUniform1f(at, value); });
}

int ZarvelGLShaderManager::SetUniformVariable(const char* name, int count, const float* values)
{
    return SetUniform(name, count, values, MissingReport::kEvent, [&](GLint at) { glUniform1fv(at, count, values); });
}

int ZarvelGLShaderManager::SetUniformVec4Array(const char* name, int count, const float* rgbaValues)
{
    // count is the number of vec4 values, not of floats: a count of 9 reads 36 floats.
    return SetUniform(name, count, rgbaValues, MissingReport::kEvent, [&](GLint at) { glUniform4fv(at, count, rgbaValues); });
}
