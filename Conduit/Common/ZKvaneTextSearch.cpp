/*
 * Finds a word in a text by turning both into lower-cased code points and searching one sequence
 * in the other. Comparing code points instead of bytes lets letters beyond ASCII match in either
 * case.
 */
#include "ZKvaneTextSearch.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <string>

namespace {

// The code points of UTF-8 text, lower-cased; a byte that begins no
// complete form stands for itself.
std::u32string FoldedCodePoints(std::string_view text)
{
    // Made once and kept for the life of the process; if it cannot be made, towlower uses the
    // current locale instead.
    static const locale_t sUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::u32string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        char32_t codePoint = lead;
        bool whole = length != 0 && at + length <= text.size();
        if (whole && length > 1) {
            // The mask keeps the lead byte's payload bits. For C3 89 it is 1F, leaving 3; the next
            // byte adds 9, giving C9, which is lower-cased to E9.
            codePoint = lead & (0x7F >> length);
            for (size_t i = 1; i < length && whole; ++i) {
                const auto next = static_cast<unsigned char>(text[at + i]);
                whole = (next & 0xC0) == 0x80;
                codePoint = (codePoint << 6) | (next & 0x3F);
            }
        }
        if (!whole) {
            // A broken form uses up one byte only, so a valid character right after it is still
            // read.
            codePoint = lead;
            at += 1;
        } else {
            at += length;
        }
        const wint_t lower =
            sUtf8 ? towlower_l(static_cast<wint_t>(codePoint), sUtf8) : towlower(static_cast<wint_t>(codePoint));
        out.push_back(static_cast<char32_t>(lower));
    }
    return out;
}

} // namespace

bool ZKvaneTextContains(std::string_view text, std::string_view word)
{
    // Without this test std::search would find an empty word in every text.
    if (word.empty())
        return false;
    const std::u32string haystack = FoldedCodePoints(text);
    const std::u32string needle = FoldedCodePoints(word);
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}
