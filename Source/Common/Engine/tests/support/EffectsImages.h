#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZarvelImageTile.h"

// Images for the effects engine's tests: tiles of interleaved samples with
// own storage, filled by a function of (x, y, channel).
namespace EffectsImages {

using Fill = std::function<int(int x, int y, int c)>;

std::unique_ptr<ZarvelImageTile> Make(int width, int height, int planeBytes, int planes, const Fill& fill);
// Seeded noise over the whole range of the depth (16-bit: 0..32768).
std::unique_ptr<ZarvelImageTile> Noise(int width, int height, int planeBytes, int planes, uint32_t seed);
// The photograph of the test data, 8-bit or scaled to 0..32768.
std::unique_ptr<ZarvelImageTile> Photo(int planeBytes);
// A new tile with the same pixels.
std::unique_ptr<ZarvelImageTile> Copy(const ZarvelImageTile& tile);

// Whole rows of pixels pixels and planes planes (a fourth holds the
// pixel's index) of the first colours, up to about maxPixels of them.
std::vector<uint16_t> ColourRows(const std::vector<std::array<uint16_t, 3>>& colours, int pixels, int planes,
                                 size_t maxPixels);

int Sample(const ZarvelImageTile& tile, int x, int y, int c);
// The first (x, y, c) where two images differ, as text; empty when equal.
std::string FirstDifference(const ZarvelImageTile& a, const ZarvelImageTile& b);

}  // namespace EffectsImages
