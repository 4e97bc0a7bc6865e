#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ZarvelExport.h"

// The style runs of a styled text ("styl" resource beside a "TEXT" of the
// same id): a big-endian 16-bit count, then 20 bytes a run: the byte
// offset where the run starts (32-bit), line height and font ascent
// (16-bit each), font family (16-bit), face (a byte, then a filler byte),
// size in points (16-bit) and the colour as three 16-bit components.
struct TkStyleRun {
    uint32_t start = 0;
    int16_t family = 0; // 0 the system font, 1 the application font, else a font number
    uint8_t face = 0;   // kTkFace* bits
    int16_t size = 0;   // 0: the default size
    uint16_t red = 0, green = 0, blue = 0;
};

inline constexpr uint8_t kTkFaceBold = 1;
inline constexpr uint8_t kTkFaceItalic = 2;
inline constexpr uint8_t kTkFaceUnderline = 4;

// The runs in order; nothing when the resource is cut short, holds no run,
// or its offsets do not rise.
ZARVEL_EXPORT std::optional<std::vector<TkStyleRun>> TkParseStyleRuns(const std::vector<uint8_t>& bytes);
