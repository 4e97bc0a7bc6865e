#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// Small files whose headers declare far larger images than they hold, as
// an attacker sends them, and the pieces to make more: what the readers
// must refuse cheaply.

inline uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

inline void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A PNG chunk; declaredLength, when given, is what its length field says.
inline void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
                        uint32_t declaredLength = 0)
{
    PutU32(png, declaredLength ? declaredLength : static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutU32(png, Crc32(png, start));
}

inline std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, width);
    PutU32(header, height);
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    return png;
}

// 69 bytes of PNG whose header declares width x height pixels of 8-bit
// RGB, with 64 bytes of data (less than one row of a wide image).
inline std::vector<uint8_t> ForgedPng(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = PngHeader(width, height, 8, 2);
    AppendChunk(png, "IDAT", {0x78, 0x9c, 0x63, 0x60, 0xa0, 0x0c, 0x00, 0x00, 0x00, 0x40, 0x00, 0x01});
    AppendChunk(png, "IEND", {});
    return png;
}

// 144 bytes of TIFF whose directory declares 20000 x 20000 pixels of
// 16-bit RGB (2.4 GB) in one uncompressed strip, of which it holds 16
// bytes.
inline std::vector<uint8_t> ForgedTiff()
{
    constexpr uint32_t kSide = 20000;
    constexpr uint32_t kSamplesAt = 8;
    constexpr uint32_t kStripAt = 14;
    constexpr uint32_t kDirectoryAt = 30;
    std::vector<uint8_t> tiff;
    const auto put = [&](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    tiff.insert(tiff.end(), {'I', 'I', 42, 0});
    put(kDirectoryAt, 4);
    for (int i = 0; i < 3; ++i)
        put(16, 2);
    tiff.resize(kDirectoryAt);
    struct Entry {
        uint16_t tag;
        uint16_t type; // 3 short, 4 long
        uint32_t count;
        uint32_t value;
    };
    const Entry entries[] = {{256, 3, 1, kSide}, {257, 3, 1, kSide}, {258, 3, 3, kSamplesAt},
                             {259, 3, 1, 1},     {262, 3, 1, 2},     {273, 4, 1, kStripAt},
                             {277, 3, 1, 3},     {278, 3, 1, kSide}, {279, 4, 1, kSide * kSide * 6}};
    put(std::size(entries), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 4);
    }
    put(0, 4);
    return tiff;
}
