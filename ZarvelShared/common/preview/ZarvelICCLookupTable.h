#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZarvelExport.h"

// The colour engine's side of the preview's colour management: the lookup
// that maps an image's RGB, described by its ICC profile, to the display's
// RGB. Grid points run i x 255 / (n - 1) on each axis; the table holds n^3
// RGBA bytes (alpha 255), red varying fastest, then green, then blue, as
// the lookup texture wants them. The transform uses the image profile's
// own rendering intent.
class ZARVEL_EXPORT ZarvelICCLookupTable {
public:
    static constexpr int kGridSize = 32;

    // For the display profile of ZarvelDisplayProfile. 0; 1005 for a
    // missing or unreadable image profile, one that is not RGB, or a grid
    // outside 2..256; 1002 without memory; 1001 when no transform can be
    // made. Logged.
    [[nodiscard]] static int Generate(const void* imageProfile, size_t length, int gridSize,
                                      std::vector<uint8_t>& table);
    // The same for a given display profile (empty: sRGB).
    [[nodiscard]] static int Generate(const void* imageProfile, size_t length, const std::vector<uint8_t>& displayProfile,
                                      int gridSize, std::vector<uint8_t>& table);
};
