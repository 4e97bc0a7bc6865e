#pragma once

#include <set>
#include <string>
#include <utility>

#include "ZarvelExport.h"
#include "ZarvelGL.h"
#include "ZarvelGeometry.h"

// Builds the preview's shading-language programs, makes one current and
// remembers it, and sets uniforms of that program by name. Owns a
// pass-through program made on first use; other programs belong to the
// caller (the manager deletes none of them). Statuses are 0, the system's
// codes (1002, 1005, 1012, 1013, all logged where found) or GL errors
// passed through. Main thread only, in the GL context of its renderer.
class ZARVEL_EXPORT ZarvelGLShaderManager {
public:
    static constexpr int kInfoLogLength = 2048;
    static constexpr int kMaxAttachedShaders = 1000;

    // Either list may be null; each is a null-terminated list of sources
    // compiled as one shader. The linked program, or 0 (logged).
    GLuint CreateShaderProgram(const char* const* vertexSources, const char* const* fragmentSources);
    // A shader of the type with the sources loaded; 0 for a null or empty
    // list (1012, before any GL call) or a GL error.
    GLuint CreateShader(GLenum type, const char* const* sources);
    // A failed compile logs the info log and answers 1012.
    [[nodiscard]] int CompileShader(GLuint shader);
    // A failed link logs the info log and answers 1012.
    [[nodiscard]] int LinkProgram(GLuint program);
    // False, with 1005 logged, when either name is not of its kind.
    bool IsShaderAttached(GLuint program, GLuint shader);
    [[nodiscard]] int AttachShader(GLuint program, GLuint shader);
    [[nodiscard]] int DetachShader(GLuint program, GLuint shader);
    GLuint CreateProgram();

    // Makes the program current (0: the fixed pipeline) and only then
    // records it as the manager's program. 1005 for a name that is not a
    // program; the recorded program stays as it was on every failure.
    [[nodiscard]] int UseShaderProgram(GLuint program);
    // Builds the pass-through program once (1002 when it cannot be made),
    // then makes it current.
    [[nodiscard]] int UsePassthruProgram();
    [[nodiscard]] int DeleteProgram(GLuint program);
    [[nodiscard]] int DeleteShaderProgram(GLuint program);  // nothing for 0

    GLuint CurrentProgram() const { return m_programObj; }
    GLuint PassthruProgram() const { return m_passthruProgramObj; }

    // Whether the current context runs fragment programs.
    static bool ShadersAvailable();

    // Uniforms of the recorded program. A name the program lacks (or no
    // program) answers 1013 and leaves no GL error; it is logged once per
    // program and name, not every frame. A GL error of the setting itself
    // (a type that does not match) is logged and returned.
    [[nodiscard]] int SetUniformVariable(const char* name, int value);
    [[nodiscard]] int SetUniformVariable(const char* name, int count, const int* values);
    [[nodiscard]] int SetUniformVariable(const char* name, Vec2 value);
    [[nodiscard]] int SetUniformVariable(const char* name, int count, const Vec2* values);
    [[nodiscard]] int SetUniformVariable(const char* name, float value);
    [[nodiscard]] int SetUniformVariable(const char* name, int count, const float* values);
    // count vec4 values of four floats each (the sharpen kernel).
    [[nodiscard]] int SetUniformVec4Array(const char* name, int count, const float* rgbaValues);

    // Forgets both programs without deleting them.
    void Reset();

private:
    enum class MissingReport { kMessage, kEvent };

    // The location of the name in the recorded program; 1005 for a null
    // name, a negative count or missing values, 1013 when the program
    // lacks the name.
    [[nodiscard]] int FindUniform(const char* name, int count, const void* values, MissingReport report,
                                  GLint& location);
    template <class Setter>
    [[nodiscard]] int SetUniform(const char* name, int count, const void* values, MissingReport report, Setter set);
    void ForgetReports(GLuint program);

    GLuint m_programObj = 0;
    GLuint m_passthruProgramObj = 0;
    std::set<std::pair<GLuint, std::string>> m_reportedMissing;
};
