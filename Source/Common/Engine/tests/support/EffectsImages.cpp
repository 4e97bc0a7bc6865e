/*
 * Builds tiles for tests and compares them sample by sample. Make allocates and fills the tile;
 * Noise, Photo and Copy each hand it a function for the value at (x, y, channel), which it calls
 * row by row. Sample reads a value back at either depth, and Copy and FirstDifference rest on it.
 * ColourRows stands apart and fills a plain vector.
 */
#include "EffectsImages.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace EffectsImages {

// Answers null when the allocation fails. Values are cast, not clamped: at 8 bits a fill value of
// 256 is stored as 0.
std::unique_ptr<ZarvelImageTile> Make(int width, int height, int planeBytes, int planes, const Fill& fill)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    // alloc is given only the depth and the plane count, so the size must already stand in the
    // scene.
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(width), static_cast<float>(height));
    tile->m_bHasTransparency = planes == 4;
    if (tile->alloc(planeBytes, planes) != 0)
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < planes; ++c) {
                const int v = fill(x, y, c);
                // Counts samples, not bytes: x = 2, c = 1 with 3 planes gives 7, which is byte 14
                // of a 16-bit row.
                const size_t at = static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(c);
                if (planeBytes == 2)
                    reinterpret_cast<uint16_t*>(tile->bits(y))[at] = static_cast<uint16_t>(v);
                else
                    tile->bits(y)[at] = static_cast<uint8_t>(v);
            }
    return tile;
}

// pixels must be positive, as it divides, and planes at least 3, as three samples are written per
// pixel.
std::vector<uint16_t> ColourRows(const std::vector<std::array<uint16_t, 3>>& colours, int pixels, int planes,
                                 size_t maxPixels)
{
    const size_t width = static_cast<size_t>(pixels);
    const size_t stride = static_cast<size_t>(planes);
    // Colours that do not fill a last row are dropped, and the + 1 lets the result pass maxPixels
    // by up to one row: 1000 colours at width 64 with maxPixels 200 give min(15, 4) = 4 rows, 256
    // pixels.
    const size_t rows = std::min(colours.size() / width, maxPixels / width + 1);
    std::vector<uint16_t> samples(rows * width * stride);
    for (size_t p = 0; p < rows * width; ++p) {
        for (size_t c = 0; c < 3; ++c)
            samples[p * stride + c] = colours[p][c];
        if (planes == 4)
            samples[p * 4 + 3] = static_cast<uint16_t>(p);
    }
    return samples;
}

std::unique_ptr<ZarvelImageTile> Noise(int width, int height, int planeBytes, int planes, uint32_t seed)
{
    // The draws follow Make's loop order, so changing that order changes the image a seed gives.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, planeBytes == 2 ? 32768 : 255);
    return Make(width, height, planeBytes, planes, [&](int, int, int) { return level(random); });
}

std::unique_ptr<ZarvelImageTile> Photo(int planeBytes)
{
    std::ifstream file(std::string(KV_ENGINE_TEST_DATA) + "/coffee-300x200.rgb", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    constexpr int kWidth = 300, kHeight = 200;
    // A file that cannot be opened yields no bytes, so this check for 180000 bytes catches it too.
    if (bytes.size() != size_t{kWidth} * kHeight * 3)
        return nullptr;
    return Make(kWidth, kHeight, planeBytes, 3, [&](int x, int y, int c) {
        const int v = bytes[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)];
        // Scales with rounding and keeps both ends: 0 stays 0, 128 becomes 16448 and 255 becomes
        // 32768.
        return planeBytes == 2 ? (v * 32768 + 127) / 255 : v;
    });
}

int Sample(const ZarvelImageTile& tile, int x, int y, int c)
{
    const size_t at = static_cast<size_t>(x) * static_cast<size_t>(tile.m_planes) + static_cast<size_t>(c);
    if (tile.m_planeBytes == 2)
        return reinterpret_cast<const uint16_t*>(tile.bits(y))[at];
    return tile.bits(y)[at];
}

// Size, depth, planes and samples carry over; Make sets the scene and the transparency flag anew.
std::unique_ptr<ZarvelImageTile> Copy(const ZarvelImageTile& tile)
{
    return Make(tile.columns(), tile.rows(), tile.m_planeBytes, tile.m_planes,
                [&](int x, int y, int c) { return Sample(tile, x, y, c); });
}

std::string FirstDifference(const ZarvelImageTile& a, const ZarvelImageTile& b)
{
    // Depth is not compared: an 8-bit and a 16-bit tile count as equal when their sample numbers
    // match.
    if (a.columns() != b.columns() || a.rows() != b.rows() || a.m_planes != b.m_planes)
        return "different sizes";
    for (int y = 0; y < a.rows(); ++y)
        for (int x = 0; x < a.columns(); ++x)
            for (int c = 0; c < a.m_planes; ++c)
                if (Sample(a, x, y, c) != Sample(b, x, y, c))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(c) +
                           "): " + std::to_string(Sample(a, x, y, c)) + " vs " + std::to_string(Sample(b, x, y, c));
    return {};
}

}  // namespace EffectsImages
