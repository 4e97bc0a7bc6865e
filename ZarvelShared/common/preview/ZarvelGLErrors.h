#pragma once

#include "ZarvelExport.h"

// GL error queries of the preview. GL errors are passed on as they come
// (GL_INVALID_ENUM, GL_OUT_OF_MEMORY, ...), beside the system's own codes.
class ZARVEL_EXPORT ZarvelGLErrors {
public:
    // The oldest pending GL error, 0 when none or when no context is
    // current. The place is the caller's to log.
    static int GetGLError(const char* file, int line);
    // The same, logged at the given place when there is one.
    static int CheckGLError(const char* file, int line);
    // Drops every pending error, so that the next query reports only what
    // comes after it.
    static void ClearGLError();
};

#define ZARVEL_GL_ERROR() ZarvelGLErrors::GetGLError(__FILE__, __LINE__)
// The pending GL error, logged here when there is one.
#define ZARVEL_GL_CHECK() ZarvelGLErrors::CheckGLError(__FILE__, __LINE__)
