#pragma once

#include <cstdint>

class ZarvelImageTile;
class ZarvelPSImageCache;

// Automatic colour-cast removal: from the near-grey pixels of an image find
// a black point, a white point and a midtone gamma per channel, and turn
// them into three 256-entry tables.
//
// Modes are the host's image-mode numbers: 3 for 8-bit RGB, 11 for 16-bit
// RGB in the full range 0..65535; other modes are left untouched. Pixels are
// interleaved, 3 samples a pixel or 4 with transparency.

// Black, gamma (hundredths, 100 = none) and white of channels 1..3 (R, G, B).
struct CastValues {
    int32_t BP1;
    uint32_t Gamma1, WP1;
    int32_t BP2;
    uint32_t Gamma2, WP2;
    int32_t BP3;
    uint32_t Gamma3, WP3;

    static constexpr CastValues Neutral() { return {0, 100, 255, 0, 100, 255, 0, 100, 255}; }
    bool IsNeutral() const { return *this == Neutral(); }
    bool operator==(const CastValues&) const = default;
};

constexpr uint32_t kCastModeRGB8 = 3;
constexpr uint32_t kCastModeRGB16 = 11;
constexpr uint32_t kCastGreyThreshold = 200;

// Adds one row of count pixels to the near-grey histograms: a pixel counts
// when the squared distance of its samples from their mean is below the
// threshold. 16-bit samples are binned by their high byte.
void gatherCastHistogramLine(const uint8_t* row, uint32_t mode, uint32_t count, uint32_t* histR, uint32_t* histG,
                             uint32_t* histB, uint32_t threshold, uint32_t* counter, uint8_t hasAlpha);

// The cast analysis of three near-grey histograms holding n pixels.
CastValues AnalyseCastHistograms(const uint32_t* histR, const uint32_t* histG, const uint32_t* histB, uint32_t n);

// The gamma (hundredths, 10..250) that moves level m to the middle level.
uint32_t midtone2Gamma(uint16_t midtone);

// Fills lut with the stretch from black to white followed by the gamma.
// Neutral values (0, 255, 100) give the identity table; values outside
// black -64..255, white up to 320 above black, or gamma 0 give the identity.
void make3PointLUT(int black, uint32_t white, uint32_t gamma, uint8_t* lut);

// Applies the three tables to one row in place. 8-bit samples are looked up;
// 16-bit samples (full range) are interpolated between the entries around
// them, so identity tables keep every 16-bit value.
void toneLine(uint8_t* row, uint32_t mode, uint32_t count, const uint8_t* lutR, const uint8_t* lutG,
              const uint8_t* lutB, const uint8_t* lut4, uint8_t hasAlpha);

// The cast of a preview tile (out is left as it was for tiles under 16
// pixels either way). 16-bit samples are analysed in the full range; the
// tile is only read, so other threads may read it meanwhile.
void findCastValues(ZarvelImageTile* tile, CastValues& out);

// Measures and removes the cast of a whole RGB image in place. Images under
// 16 pixels either way, other modes and neutral results are left as they
// are (16-bit samples survive the range round trip exactly).
void doCastRemoval(ZarvelPSImageCache* cache);
