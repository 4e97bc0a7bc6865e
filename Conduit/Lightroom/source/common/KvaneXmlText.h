#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts as the answer files carry them.

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary of the UTF-8 text.
std::string KvaneUtf8Prefix(std::string_view text, size_t maxBytes);

// The text ready to stand in an element or a quoted attribute: "&", "<",
// ">", '"' and "'" become entities, and what XML cannot hold (a byte that
// begins no complete UTF-8 character, a control character other than tab,
// line feed and carriage return) becomes U+FFFD.
std::string KvaneXmlEscaped(std::string_view text);

// A name as the answers write it: at most 1023 bytes of UTF-8 cut at a
// character boundary, then escaped.
std::string KvaneXmlName(std::string_view text);
