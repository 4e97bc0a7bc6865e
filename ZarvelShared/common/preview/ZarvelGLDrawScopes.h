#pragma once

#include "ZarvelExport.h"
#include "ZarvelGL.h"

// Scoped changes of the fixed-function state that the views' drawing
// makes (projections, colours, blending, line widths), put back when the
// scope goes on every path. A context must be current for the whole scope.

// Pushes one matrix stack and pops it at the end; the matrix mode is
// restored too, and the stack is left current inside the scope.
class ZARVEL_EXPORT ZarvelGLMatrixScope {
public:
    explicit ZarvelGLMatrixScope(GLenum matrixMode);
    ~ZarvelGLMatrixScope();
    ZarvelGLMatrixScope(const ZarvelGLMatrixScope&) = delete;
    ZarvelGLMatrixScope& operator=(const ZarvelGLMatrixScope&) = delete;

private:
    GLenum m_mode;
    GLint m_savedMode = GL_MODELVIEW;
};

// glPushAttrib / glPopAttrib of the given groups.
class ZARVEL_EXPORT ZarvelGLAttribScope {
public:
    explicit ZarvelGLAttribScope(GLbitfield groups) { glPushAttrib(groups); }
    ~ZarvelGLAttribScope() { glPopAttrib(); }
    ZarvelGLAttribScope(const ZarvelGLAttribScope&) = delete;
    ZarvelGLAttribScope& operator=(const ZarvelGLAttribScope&) = delete;
};
