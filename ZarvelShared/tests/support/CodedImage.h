#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ZarvelImageTile.h"
#include "ZarvelTexTileGrid.h"

// Images whose every pixel names its source: red = x & 255, green =
// y & 255, blue = the index of its 256 x 256 texture tile (row-major),
// alpha 255. 16-bit images carry the same 8-bit codes in the host's range
// (code x 32768 / 255, rounded), which the full range takes to about
// code x 257, so they read back as the same 8-bit codes.
namespace coded {

inline uint16_t To16(int code) { return static_cast<uint16_t>((code * 32768 + 127) / 255); }

inline int Code(int x, int y, int plane, int columns)
{
    const int tilesAcross = ZarvelTexTileGrid::TileCount(columns);
    switch (plane) {
    case 0: return x & 255;
    case 1: return y & 255;
    case 2: return ((y >> 8) * tilesAcross + (x >> 8)) & 255;
    default: return 255;
    }
}

// The 8-bit RGBA code of a pixel.
inline std::array<uint8_t, 4> Pixel(int x, int y, int columns)
{
    return {static_cast<uint8_t>(Code(x, y, 0, columns)), static_cast<uint8_t>(Code(x, y, 1, columns)),
            static_cast<uint8_t>(Code(x, y, 2, columns)), 255};
}

// One-plane images hold the red code (they upload as alpha).
inline int PlaneCode(int x, int y, int plane, int planes, int columns)
{
    return planes == 1 ? Code(x, y, 0, columns) : Code(x, y, plane, columns);
}

inline std::unique_ptr<ZarvelImageTile> MakeTile(int columns, int rows, int planes, int planeBytes)
{
    auto tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(columns), static_cast<float>(rows));
    tile->m_bHasTransparency = planes == 4;
    if (tile->alloc(planeBytes, planes) != 0)
        return nullptr;
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = tile->bits(y);
        for (int x = 0; x < columns; ++x)
            for (int p = 0; p < planes; ++p) {
                const int code = PlaneCode(x, y, p, planes, columns);
                const size_t at = static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(p);
                if (planeBytes == 1)
                    row[at] = static_cast<unsigned char>(code);
                else
                    reinterpret_cast<uint16_t*>(row)[at] = To16(code);
            }
    }
    return tile;
}

} // namespace coded
