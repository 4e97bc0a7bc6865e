#pragma once

#include <cstdint>
#include <vector>

#include "ZarvelExport.h"

// The preview's bitmap fonts, by the names and heights of the classic
// window-system fonts that the drawing code asks for. Every font covers
// printable ASCII; other characters have no glyph and take no room.
enum class ZarvelBitmapFontId : int {
    k9By15,
    k8By13,
    kTimesRoman10,
    kTimesRoman24,
    kHelvetica10,
    kHelvetica12,
    kHelvetica18,
};

// One character ready for glBitmap: rows from the bottom up, each row
// (width + 7) / 8 bytes, most significant bit leftmost.
struct ZarvelGlyph {
    int width = 0;
    int height = 0;
    int descent = 0;   // rows below the baseline (glBitmap's y origin)
    int advance = 0;   // pixels to the next character
    std::vector<uint8_t> rows;

    bool IsSet(int x, int yFromBottom) const;
};

class ZARVEL_EXPORT ZarvelBitmapFont {
public:
    // The font, or null for an identifier that names none.
    static const ZarvelBitmapFont* Find(ZarvelBitmapFontId id);

    int Height() const { return m_height; }
    // The glyph of a character, null when the font has none.
    const ZarvelGlyph* Glyph(unsigned char c) const;
    // Sum of the advances; 0 for null.
    int TextLength(const char* text) const;

    // columns and capRows: the glyph box above the baseline.
    ZarvelBitmapFont(int height, int columns, int capRows, int advance);

private:
    int m_height;
    std::vector<ZarvelGlyph> m_glyphs;
};
