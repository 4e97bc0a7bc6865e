#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ZarvelPluginInterface.h"

class ZarvelPSImageCache;
struct PISelectionParams;

// Pixel transfer between the host's filter record and a whole-image cache,
// tile by tile in the host's own tile size (512 x 512 when it names none).
// Only inside a host call: the record is valid only there.
//
// Host modes map to the cache's layout: 2 bytes a channel for 10, 11, 12,
// 13 and 15, 4 bytes (floating point) for 16 and 17, else 1; one colour
// channel for 1 and 8, four for 4 and 13, else three. The display lookup
// table (64 grid points an axis, 3 bytes an entry, entry (b*64 + g)*64 + r)
// is built only for the RGB modes 3, 11 and 16.
class ZarvelPSFilterIO {
public:
    static constexpr int32_t kDefaultTileSize = 512;
    static constexpr int kDisplayGrid = 64;

    // Reads the host image into the cache: pixels with transparency, the
    // selection mask for the filter cases 2, 5 and 7 (0 outside the filter
    // rectangle), the layer mask when the cache asks for it, the ICC
    // profile and the display lookup table. 0, or the first failing code:
    // Create's, advanceState's, 1003 for a missing buffer or row.
    [[nodiscard]] static int GetImage(ZarvelPSImageCache* cache, FilterRecord* record);
    // Writes the cache's pixels to the host's output, widening 8-bit data
    // to the host's depth (16-bit: (v * 32897) >> 8; floating point:
    // v / 255). 0; advanceState's code; 1005 for a depth pair or layout the
    // host's output cannot take; 1003 for a missing buffer or row. Every
    // failure is logged.
    [[nodiscard]] static int SetImage(const ZarvelPSImageCache* cache, FilterRecord* record);
    // SetImage for a cache the write is the last reader of: each band of
    // its pixels is freed once every tile over it is written, so the
    // cache and the host's output are not both whole at once.
    [[nodiscard]] static int HandOverImage(ZarvelPSImageCache* cache, FilterRecord* record);
    // Writes the cache's mask plane as the new selection through a
    // selection record, tile by tile in the new-selection channel's tile
    // size (512 x 512 when it names none). Pixels the cache has no mask for
    // (no plane, or past its rows or columns) are selected (255). 0; the
    // port's code; -1 without a cache, document, channel or write call, or
    // when the tile buffer cannot be had.
    [[nodiscard]] static int SetSelection(const ZarvelPSImageCache* cache, PISelectionParams* params);

    // The tiles of an image, rows of tiles from the top, each row from the
    // left, the last ones clipped; a size of 0 means 512.
    static std::vector<VRect> Tiles(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight);
    static int BytesPerChannel(int32_t mode);
    static int ColourChannels(int32_t mode);
    static bool HasDisplayTable(int32_t mode);
    static bool IsFloatMode(int32_t mode);
    // The 8-bit level of grid point i: i * 255 / 63 rounded.
    static uint8_t DisplayGridLevel(int i);
    // Whether the filter case carries a selection.
    static bool WantsSelectionMask(int32_t filterCase);

private:
    // SetImage, telling rowsWritten how many rows from the top are written
    // after each row of tiles.
    [[nodiscard]] static int WriteImage(const ZarvelPSImageCache* cache, FilterRecord* record,
                                        const std::function<void(int32_t writtenRows)>& rowsWritten);
};

// Host properties through the filter record's property procedures.
class ZarvelFilterPluginUtilities {
public:
    // The property's 16-bit result widened; -1 without the procedures.
    [[nodiscard]] static int GetProperty(const FilterRecord* record, OSType signature, OSType key, int32_t index,
                                         intptr_t* simpleProperty, Handle* complexProperty);
    // The host version packed as (major << 8) | (minor << 4) | fix (12.0.1:
    // 0xC01). The Aperture build reads the running program's bundle version
    // instead, weighting its parts 100, 10 and 1. 0 first.
    [[nodiscard]] static int GetHostVersion(const FilterRecord* record, uint32_t& version);
    // "3.0.1" -> 301; false when the text holds no number.
    static bool ParseBundleVersion(const char* text, uint32_t& version);
};
