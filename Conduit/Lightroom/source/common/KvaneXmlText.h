#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts as the answer files carry them. A name read back from an answer
// by any XML reader names the same file: what XML cannot hold as it is
// is written in a form the bridge takes back (KvaneXmlTextBytes).

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary of the UTF-8 text.
std::string KvaneUtf8Prefix(std::string_view text, size_t maxBytes);

// The text ready to stand in an element or a quoted attribute: "&", "<",
// ">", '"' and "'" become entities; tab, line feed and carriage return
// become character references (a reader would turn them into spaces or
// line feeds); every byte that XML cannot hold (one that begins no
// complete UTF-8 character, a control character) becomes the private-use
// character U+F700 plus the byte, and so do the bytes of such a character
// standing in the text itself, so that no two texts are written alike.
std::string KvaneXmlEscaped(std::string_view text);

// The bytes a text read back from an answer stands for: each character
// U+F700 to U+F7FF becomes the byte it carries; the rest stays.
std::string KvaneXmlTextBytes(std::string_view text);

// A name as the answers write it: at most 1023 bytes of UTF-8 cut at a
// character boundary, then escaped.
std::string KvaneXmlName(std::string_view text);
