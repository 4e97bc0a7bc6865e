/*
 * Converts between UTF-16 and UTF-8 and checks UTF-8. Both decoding and checking take the length
 * from SequenceLength, confirm the continuation bytes themselves and only then call
 * DecodeSequence, which relies on that order. They differ on bad input: DecodeUTF8 drops a byte
 * and goes on, while IsValidUTF8 answers false at once. In the other direction AppendUTF8 joins
 * surrogates and leaves the encoding to AppendCodePoint.
 */
#include "ZarvelUnicode.h"

namespace ZarvelUnicode {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence that a lead byte starts, 0 when it starts none.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong two-byte forms, so they count as no lead byte; F5 and
    // above would lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of a complete sequence, or kInvalid for an overlong form,
// an encoded surrogate or a value beyond U+10FFFF.
char32_t DecodeSequence(const unsigned char* bytes, int length)
{
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t value = bytes[0] & (length == 1 ? 0x7F : 0x7F >> length);
    for (int i = 1; i < length; ++i)
        value = (value << 6) | (bytes[i] & 0x3F);
    // Indexed by length, with entry 0 as a filler. E0 80 80 has length 3 but value 0, below 0x800,
    // so it is overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kInvalid;
    return value;
}

} // namespace

void AppendCodePoint(std::string& out, char32_t codePoint)
{
    // Replaced before the length is chosen, because U+FFFD itself takes the three-byte branch.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void AppendUTF8(std::string& out, const char16_t* text, size_t maxUnits)
{
    if (text == nullptr)
        return;
    size_t count = 0;
    // The limit is tested before the unit is read, so text of exactly maxUnits units needs no
    // terminator.
    while (count < maxUnits && text[count] != 0)
        ++count;
    // Three bytes per unit covers every case: a pair of units takes four.
    out.reserve(out.size() + 3 * count);
    for (size_t i = 0; i < count; ++i) {
        const char32_t unit = text[i];
        // A pair that maxUnits cuts in half fails the count test, and its first half becomes
        // U+FFFD.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
            AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendCodePoint(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
}

size_t DecodeUTF8(char16_t* out, const char* text)
{
    size_t written = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (text != nullptr && bytes[i] != 0) {
        const int length = SequenceLength(bytes[i]);
        int complete = length > 0 ? 1 : 0;
        // Stops at the terminator, which is not a continuation byte.
        while (complete > 0 && complete < length && IsContinuation(bytes[i + complete]))
            ++complete;
        if (length == 0 || complete < length) {
            // Moving on by one byte keeps good text behind a broken sequence: in E2 82 41 the
            // first two bytes are dropped one after the other and the "A" is kept.
            ++i;  // skipped on its own
            continue;
        }
        const char32_t value = DecodeSequence(bytes + i, length);
        if (value == kInvalid) {
            ++i;
            continue;
        }
        if (value >= 0x10000) {
            // Undoes the joining in AppendUTF8: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // 0x3D give D83D and lower bits 0x200 give DE00.
            out[written++] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(value);
        }
        i += static_cast<size_t>(length);
    }
    out[written] = 0;
    return written;
}

bool IsValidUTF8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const int length = SequenceLength(bytes[i]);
        // A string_view need not end in a terminator, so the room is checked before the
        // continuation bytes are read. A NUL inside the text counts as a valid one-byte character.
        if (length == 0 || text.size() - i < static_cast<size_t>(length))
            return false;
        for (int k = 1; k < length; ++k)
            if (!IsContinuation(bytes[i + static_cast<size_t>(k)]))
                return false;
        if (DecodeSequence(bytes + i, length) == kInvalid)
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

} // namespace ZarvelUnicode
