#pragma once

#include <cstddef>
#include <cstring>

// Copies UTF-8 text into a fixed field of N bytes: text longer than
// N - 1 bytes is cut before the last whole character that fits, so a cut
// never leaves half a character; null text empties the field.
template <size_t N>
void ZarvelCopyFixedText(char (&field)[N], const char* text)
{
    static_assert(N > 0);
    if (text == nullptr) {
        field[0] = '\0';
        return;
    }
    size_t length = std::strlen(text);
    if (length > N - 1) {
        length = N - 1;
        // Step back over continuation bytes to the start of the cut character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, text, length);
    field[length] = '\0';
}
