#pragma once

#include <array>
#include <cstdint>

// The host's RGB <-> CMYK conversion tables and their lookup. CMYK
// components run from 0 (full ink) to 255 (no ink).
//   gCmyk2Rgb: 6 points on each CMYK axis (0, 51, ... 255), C slowest and
//              K fastest, 3 bytes (R, G, B) an entry;
//   gRgb2Cmyk: 6 points on each RGB axis, R slowest, 4 bytes (C, M, Y, K).
// Lookups interpolate the surrounding grid points with integer weights and
// cut the result to a whole number.
struct CmykTables {
    static constexpr int kGridPoints = 6;
    static constexpr int kStep = 51;

    std::array<uint8_t, kGridPoints * kGridPoints * kGridPoints * kGridPoints * 3> gCmyk2Rgb{};
    std::array<uint8_t, kGridPoints * kGridPoints * kGridPoints * 4> gRgb2Cmyk{};
    bool built = false;

    // Sampled from LittleCMS transforms between sRGB and the CMYK profile
    // (relative colorimetric with black-point compensation, so paper is
    // white and the press's deepest black is black), with the host's
    // fixed rows (paper white, full inks, the primaries, black) in place.
    // Not built when the profile is not a usable CMYK profile.
    static CmykTables Build(void* cmykProfile);
    // Built once from CmykProfile::Standard(); a failure is logged once.
    static const CmykTables& Host();

    void CmykToRgb(const uint8_t cmyk[4], uint8_t rgb[3]) const;
    void RgbToCmyk(const uint8_t rgb[3], uint8_t cmyk[4]) const;
};
