#pragma once

// The drawn shapes behind every bitmap font of the preview: printable
// ASCII (32 to 126), 5 columns by 9 rows each, '#' set; rows 0 to 6 stand
// on the baseline (capitals fill them, lower case rows 2 to 6), rows 7 and
// 8 are descenders. The fonts are scaled from these.
constexpr int kZarvelGlyphFirst = 32;
constexpr int kZarvelGlyphCount = 95;
constexpr int kZarvelGlyphColumns = 5;
constexpr int kZarvelGlyphCapRows = 7;
constexpr int kZarvelGlyphDescenderRows = 2;
constexpr int kZarvelGlyphRows = kZarvelGlyphCapRows + kZarvelGlyphDescenderRows;

extern const char* const kZarvelGlyphShapes[kZarvelGlyphCount][kZarvelGlyphRows];
