/*
 * Saves a matrix stack's top and the matrix mode, and restores both.
 */
#include "ZarvelGLDrawScopes.h"

ZarvelGLMatrixScope::ZarvelGLMatrixScope(GLenum matrixMode) : m_mode(matrixMode)
{
    glGetIntegerv(GL_MATRIX_MODE, &m_savedMode);
    glMatrixMode(m_mode);
    glPushMatrix();
}

ZarvelGLMatrixScope::~ZarvelGLMatrixScope()
{
    // Code inside the scope may have switched modes, and glPopMatrix acts on the current mode's
    // stack.
    glMatrixMode(m_mode);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(m_savedMode));
}
