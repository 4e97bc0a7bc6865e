#pragma once

#include <array>

#include "ZarvelExport.h"

// The preview's fragment programs, as source text. A main program is
// compiled as one fragment shader from the list checkerboard, colour
// lookup, main (MainProgramSources); the pass-through program alone. No
// vertex program: positions, texture coordinates and the vertex colour come
// from the fixed pipeline, and the vertex alpha carries the layer opacity.
//
// Uniforms of the main programs: u_inputSampler (2D, unit 0),
// u_iccLUTSampler (3D, unit 1), u_bEnableICCSupport, u_bEnableCheckerboard;
// the full-control program adds u_bEnableGrayScale, the sharpen program
// u_sharpenOffset[25] (vec2), u_sharpenKernel[25] (vec4),
// u_sharpenAmount and u_sharpenThreshold.

// u_inputSampler's texel at texture coordinate 0.
ZARVEL_EXPORT extern const char* const ZarvelPassthruMainFragShader;
// GenerateCheckerboardTexel (size, even colour, odd colour) and the display
// of a colour over it (ShowOverCheckerboard).
ZARVEL_EXPORT extern const char* const ZarvelCheckerboardFragShader;
// ICCLookup (rgb, 3D sampler), DisplayColor and ICCTransformOneTexel.
ZARVEL_EXPORT extern const char* const ZarvelICCMapFragShader;
// The guided mode's main program.
ZARVEL_EXPORT extern const char* const ZarvelDefaultMainFragShader;
// The guided mode's main program with a 5 x 5 sharpening pre-pass.
ZARVEL_EXPORT extern const char* const KVWizardSharpenMainFragShader;
// The full-control mode's main program: the default one, then grey.
ZARVEL_EXPORT extern const char* const KalvaneProDefaultMainFragShader;

// The null-terminated source list of a main program.
inline std::array<const char*, 4> MainProgramSources(const char* mainSource)
{
    return {ZarvelCheckerboardFragShader, ZarvelICCMapFragShader, mainSource, nullptr};
}
