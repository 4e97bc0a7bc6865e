#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ZarvelExport.h"

// UTF-16 <-> UTF-8 conversions shared by the string and file helpers.
// Surrogate pairs are joined into one four-byte form; a surrogate without
// its partner becomes U+FFFD, so the output is always valid UTF-8.
namespace ZarvelUnicode {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of at most maxUnits units of text, stopping early
// at a zero unit. The out string is not cleared; its room is reserved first.
ZARVEL_EXPORT void AppendUTF8(std::string& out, const char16_t* text, size_t maxUnits);

// Appends one code point (at most U+10FFFF; others become U+FFFD).
ZARVEL_EXPORT void AppendCodePoint(std::string& out, char32_t codePoint);

// Decodes NUL-terminated UTF-8 into out and ends it with a zero unit.
// Four-byte forms become surrogate pairs. A byte that does not begin a
// complete, well-formed sequence (a stray continuation byte, a lead byte
// cut short by the terminator or by a non-continuation byte, an overlong
// form, an encoded surrogate) is skipped on its own. The decoder never
// reads past the terminator; out needs room for one unit per input byte
// plus the terminator. Returns the number of units written before the zero.
ZARVEL_EXPORT size_t DecodeUTF8(char16_t* out, const char* text);

// Whether the bytes are well-formed UTF-8 (no stray or missing continuation
// bytes, no overlong forms, no encoded surrogates, nothing past U+10FFFF).
ZARVEL_EXPORT bool IsValidUTF8(std::string_view text);

} // namespace ZarvelUnicode
