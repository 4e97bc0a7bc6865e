/*
 * Builds fixed-size bitmap fonts by scaling one table of character shapes, and answers glyph
 * lookups and text widths from them. Find makes the whole set on its first call; each font then
 * holds one packed bitmap per shape, in table order, which Glyph relies on when it indexes by
 * character code. Rows are packed bottom first with the leftmost pixel in the high bit, the layout
 * glBitmap reads, and IsSet decodes the same packing.
 */
#include "ZarvelBitmapFont.h"

#include <array>
#include <cmath>

#include "ZarvelBitmapFontGlyphs.h"

namespace {

// Heights are the ones the preview's layout was drawn for; the boxes are
// this system's own, with descenders scaled like the capitals.
struct FontSize {
    ZarvelBitmapFontId id;
    // height only becomes the font's m_height; a glyph's box is capRows plus the scaled descender
    // rows, and advance is the pen step.
    int height, columns, capRows, advance;
};

constexpr std::array<FontSize, 7> kFontSizes = {{
    {ZarvelBitmapFontId::k9By15, 15, 7, 10, 9},
    {ZarvelBitmapFontId::k8By13, 13, 6, 9, 8},
    {ZarvelBitmapFontId::kTimesRoman10, 7, 5, 7, 6},
    {ZarvelBitmapFontId::kTimesRoman24, 17, 9, 13, 11},
    {ZarvelBitmapFontId::kHelvetica10, 8, 5, 7, 6},
    {ZarvelBitmapFontId::kHelvetica12, 9, 6, 8, 7},
    {ZarvelBitmapFontId::kHelvetica18, 14, 7, 11, 9},
}};

// Nearest-neighbour scaling of one shape into a glyph box; capitals and
// descenders scale separately, so the baseline stays a row boundary.
ZarvelGlyph ScaleShape(const char* const (&shape)[kZarvelGlyphRows], int columns, int capRows, int advance)
{
    const int descent =
        static_cast<int>(std::lround(static_cast<double>(kZarvelGlyphDescenderRows) * capRows / kZarvelGlyphCapRows));
    ZarvelGlyph glyph;
    glyph.width = columns;
    glyph.height = capRows + descent;
    glyph.descent = descent;
    glyph.advance = advance;
    // Rows are padded to whole bytes: 9 columns take 2 bytes, 7 take 1.
    const int rowBytes = (columns + 7) / 8;
    glyph.rows.assign(static_cast<size_t>(rowBytes * glyph.height), 0);
    for (int y = 0; y < glyph.height; ++y) {  // y from the top
        // If descent rounds to 0, the box ends at capRows and the branch dividing by it is never
        // reached.
        const int sourceRow = y < capRows ? y * kZarvelGlyphCapRows / capRows
                                          : kZarvelGlyphCapRows + (y - capRows) * kZarvelGlyphDescenderRows / descent;
        const int rowFromBottom = glyph.height - 1 - y;
        for (int x = 0; x < columns; ++x) {
            if (shape[sourceRow][x * kZarvelGlyphColumns / columns] != '#')
                continue;
            // In a 9-column glyph, x = 8 lands in the row's second byte as 0x80.
            glyph.rows[static_cast<size_t>(rowFromBottom * rowBytes + x / 8)] |= static_cast<uint8_t>(0x80u >> (x % 8));
        }
    }
    return glyph;
}

} // namespace

bool ZarvelGlyph::IsSet(int x, int yFromBottom) const
{
    if (x < 0 || x >= width || yFromBottom < 0 || yFromBottom >= height)
        return false;
    const int rowBytes = (width + 7) / 8;
    return (rows[static_cast<size_t>(yFromBottom * rowBytes + x / 8)] & (0x80u >> (x % 8))) != 0;
}

ZarvelBitmapFont::ZarvelBitmapFont(int height, int columns, int capRows, int advance) : m_height(height)
{
    m_glyphs.reserve(kZarvelGlyphCount);
    for (const auto& shape : kZarvelGlyphShapes)
        m_glyphs.push_back(ScaleShape(shape, columns, capRows, advance));
}

const ZarvelBitmapFont* ZarvelBitmapFont::Find(ZarvelBitmapFontId id)
{
    // Made once, on first use.
    static const std::vector<ZarvelBitmapFont> fonts = [] {
        std::vector<ZarvelBitmapFont> made;
        for (const FontSize& size : kFontSizes)
            made.emplace_back(size.height, size.columns, size.capRows, size.advance);
        return made;
    }();
    // The fonts were made in kFontSizes order, so one index serves both. The static vector never
    // changes afterwards, which keeps the returned pointers valid; an unlisted id gives null.
    for (size_t i = 0; i < kFontSizes.size(); ++i) {
        if (kFontSizes[i].id == id)
            return &fonts[i];
    }
    return nullptr;
}

const ZarvelGlyph* ZarvelBitmapFont::Glyph(unsigned char c) const
{
    if (c < kZarvelGlyphFirst || c >= kZarvelGlyphFirst + kZarvelGlyphCount)
        return nullptr;
    return &m_glyphs[c - kZarvelGlyphFirst];
}

// Sums advances, not inked widths: six characters with glyphs in kHelvetica18 measure 6 x 9 = 54.
// Bytes without a glyph add nothing, and null text measures 0.
int ZarvelBitmapFont::TextLength(const char* text) const
{
    int length = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (const ZarvelGlyph* glyph = Glyph(static_cast<unsigned char>(*c)))
            length += glyph->advance;
    }
    return length;
}
