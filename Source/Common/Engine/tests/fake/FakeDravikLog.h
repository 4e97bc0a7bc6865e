#pragma once

#include <cstdint>

#include "dravik.h"

// What the stand-in compression library saw; read by the tests through
// dlsym on the same library.
struct FakeDravikLog {
    static constexpr int kMaxBlocks = 64;
    int initialise, close, preAnalyze, analyzeBlocks, process, preRender, renderBlocks;
    uint64_t setupWidth, setupHeight;
    uint64_t blockRows[kMaxBlocks];
    drv_frame_properties_t frame;
    int32_t strength, blackPoint;
    uint32_t largestSample;
    bool renderedInPlace;
    int failPostAnalyze;
    // Set by a test: the analysis waits while hold is non-zero (read
    // atomically), and a render of 8-bit RGB rows writes each sample's
    // complement when invert is set.
    int hold;
    int invert;
};
