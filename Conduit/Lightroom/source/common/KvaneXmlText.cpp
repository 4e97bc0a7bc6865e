#include "KvaneXmlText.h"

namespace {

constexpr size_t kKvaneNameBytes = 1023;
// U+F700 + byte, in UTF-8: 0xEF, 0x9C + (byte >> 6), 0x80 + (byte & 0x3F).
constexpr char32_t kByteCharacterBase = 0xF700;
constexpr unsigned char kByteCharacterLead = 0xEF;
constexpr unsigned char kByteCharacterSecondFirst = 0x9C;
constexpr unsigned char kByteCharacterSecondLast = 0x9F;

bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

struct Utf8Character {
    size_t length = 0; // 0 when no well-formed character begins there
    char32_t value = 0;
};

// The well-formed UTF-8 character at the start of text.
Utf8Character FirstCharacter(std::string_view text)
{
    // The text must not be empty; the loop in KvaneXmlEscaped sees to that.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80)
        return {1, lead};
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 only values past
    // U+10FFFF, so they are refused with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuationByte(byte))
            return {};
        // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (byte & 0x3F);
    }
    // The lead byte alone cannot rule these out: 0xE0 0x80 0xAF decodes to 0x2F, which has a
    // one-byte form. XML 1.0 also excludes surrogates, U+FFFE and U+FFFF.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF || value == 0xFFFE || value == 0xFFFF)
        return {};
    return {length, value};
}

bool IsByteCharacter(char32_t value)
{
    return value >= kByteCharacterBase && value <= kByteCharacterBase + 0xFF;
}

// Byte 0x01 becomes 0xEF 0x9C 0x81, and byte 0xFF becomes 0xEF 0x9F 0xBF.
void AppendByteCharacter(std::string& out, unsigned char byte)
{
    out += static_cast<char>(kByteCharacterLead);
    out += static_cast<char>(kByteCharacterSecondFirst + (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

// The entity or character reference of an ASCII character; null when it
// stands as it is.
const char* Reference(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    default:
        return nullptr;
    }
}

} // namespace

std::string KvaneUtf8Prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[end] is the first byte left out. For "a" and 0xC3 0xA9 with a limit of 2, it is 0xA9,
    // so end drops to 1 and only "a" stays.
    size_t end = maxBytes;
    // Back off over the continuation bytes of a character the cut splits.
    while (end > 0 && IsContinuationByte(static_cast<unsigned char>(text[end])))
        --end;
    return std::string(text.substr(0, end));
}

std::string KvaneXmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Character character = FirstCharacter(text);
        const char* reference = character.length == 1 ? Reference(text[0]) : nullptr;
        // Tab, line feed and carriage return have references, so they do not count as control
        // here.
        const bool control = character.length == 1 && character.value < 0x20 && reference == nullptr;
        if (reference != nullptr) {
            out += reference;
        } else if (character.length == 0 || control || IsByteCharacter(character.value)) {
            // Byte by byte: an undecodable byte alone, a character whole.
            const size_t bytes = character.length == 0 ? 1 : character.length;
            // U+F701 in the input is 0xEF 0x9C 0x81 and is written as U+F7EF, U+F79C, U+F781.
            // Copied plainly, it would read back as byte 0x01.
            for (size_t i = 0; i < bytes; ++i)
                AppendByteCharacter(out, static_cast<unsigned char>(text[i]));
        } else {
            out.append(text.substr(0, character.length));
        }
        text.remove_prefix(character.length == 0 ? 1 : character.length);
    }
    return out;
}

std::string KvaneXmlTextBytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A sequence cut short at the end of the text fails this test and is copied as it is.
        if (lead == kByteCharacterLead && i + 2 < text.size()) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            const auto third = static_cast<unsigned char>(text[i + 2]);
            if (second >= kByteCharacterSecondFirst && second <= kByteCharacterSecondLast &&
                IsContinuationByte(third)) {
                out += static_cast<char>(((second - kByteCharacterSecondFirst) << 6) | (third & 0x3F));
                // Two here and one from the loop step over the three bytes.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string KvaneXmlName(std::string_view text)
{
    // Cutting before escaping keeps a reference from being split; the escaped result may therefore
    // exceed 1023 bytes.
    return KvaneXmlEscaped(KvaneUtf8Prefix(text, kKvaneNameBytes));
}
