#pragma once

#include <array>

#include "ZarvelExport.h"
#include "ZarvelGLContext.h"

// One saved GL state for the whole process: the current context, the blend
// factors, the current colour and the current program. A second Save
// overwrites the first. Main thread only.
class ZARVEL_EXPORT ZarvelGLState {
public:
    // The first GL error, logged; 0 when saved.
    [[nodiscard]] static int Save();
    // Makes the saved context current, then restores blend factors, colour
    // and program. The failure of the context or the first GL error, logged.
    [[nodiscard]] static int Restore();
    static void DebugDump();

private:
    static inline ZarvelGLContext m_glContext;
    static inline int m_blendSrc = 1;  // GL_ONE
    static inline int m_blendDst = 0;  // GL_ZERO
    static inline int m_curProgram = 0;
    static inline std::array<float, 4> m_curColor = {1.0f, 1.0f, 1.0f, 1.0f};
};
