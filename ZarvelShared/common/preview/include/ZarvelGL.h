#pragma once

// The one way into the OpenGL headers: the preview runs on a compatibility
// profile (fixed-function state beside the shading language), and the
// entry points past 1.1 are linked directly from libGL.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
