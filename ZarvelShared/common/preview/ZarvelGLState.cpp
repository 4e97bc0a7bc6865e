/*
 * Saves the current context with its blend factors, colour and program in static members, and puts
 * them back later. Save must come before Restore, which otherwise applies the initial values.
 * Whether blending is enabled is not part of what is saved.
 */
#include "ZarvelGLState.h"

#include <cstdint>

#include "ZarvelErrors.h"
#include "ZarvelGL.h"
#include "ZarvelGLErrors.h"

int ZarvelGLState::Save()
{
    m_glContext = ZarvelGLContext::Current();
    // Errors left by earlier GL calls would otherwise be taken for a failure of the queries below.
    ZarvelGLErrors::ClearGLError();
    GLint blendSrc = GL_ONE, blendDst = GL_ZERO, program = 0;
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetIntegerv(GL_BLEND_SRC, &blendSrc);
    glGetIntegerv(GL_BLEND_DST, &blendDst);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (const int error = ZARVEL_GL_CHECK(); error != 0)
        return error;
    // Copied only after the check, so a failed query keeps the earlier factors, program and
    // colour, although the context is already the new one.
    m_blendSrc = blendSrc;
    m_blendDst = blendDst;
    m_curProgram = program;
    m_curColor = {colour[0], colour[1], colour[2], colour[3]};
    return 0;
}

int ZarvelGLState::Restore()
{
    // GL calls act on the current context, so without the saved one nothing further is set.
    if (const int status = m_glContext.Restore(); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    glBlendFunc(static_cast<GLenum>(m_blendSrc), static_cast<GLenum>(m_blendDst));
    glColor4fv(m_curColor.data());
    glUseProgram(static_cast<GLuint>(m_curProgram));
    return ZARVEL_GL_CHECK();
}

void ZarvelGLState::DebugDump()
{
    // Keeps the low 32 bits to fit the format: 0x00007fff12345678 is logged as 0x12345678.
    const auto contextBits = static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_glContext.Host()));
    ZarvelErrors::LogEntry("ZarvelGLContext::DebugDump> m_ctx = 0x%08x\n", contextBits);
    ZarvelErrors::LogEntry("ZarvelGLState::DebugDump> blend source = %d\n", m_blendSrc);
    ZarvelErrors::LogEntry("ZarvelGLState::DebugDump> blend dest   = %d\n", m_blendDst);
    ZarvelErrors::LogEntry("ZarvelGLState::DebugDump> cur program  = %d\n", m_curProgram);
    ZarvelErrors::LogEntry("ZarvelGLState::DebugDump> cur color    = (%f, %f, %f, %f)\n", m_curColor[0], m_curColor[1],
                           m_curColor[2], m_curColor[3]);
}
