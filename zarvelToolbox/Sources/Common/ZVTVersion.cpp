/*
 * Reads versions from dotted text or from a feed's compact number into major, minor and patch,
 * with both forms sharing one digit reader that stops at the first other character.
 */
#include "ZVTVersion.h"

#include <limits>

namespace {

// The decimal number at the start of text (saturating), and how many
// characters it took.
long LeadingNumber(std::string_view text, size_t& used)
{
    long value = 0;
    used = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        const long digit = text[used] - '0';
        // Tested before multiplying, since signed overflow is undefined; once at the maximum the
        // value stays there.
        value = value > (std::numeric_limits<long>::max() - digit) / 10 ? std::numeric_limits<long>::max()
                                                                         : value * 10 + digit;
        ++used;
    }
    return value;
}

} // namespace

ZVTVersion ZVTVersion::FromDotted(std::string_view text)
{
    ZVTVersion version;
    long* parts[] = {&version.major, &version.minor, &version.patch};
    for (long* part : parts) {
        size_t used = 0;
        *part = LeadingNumber(text, used);
        // Anything between the digits and the next dot is skipped, and missing parts keep their
        // defaults.
        const size_t dot = text.find('.');
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return version;
}

ZVTVersion ZVTVersion::FromFeed(std::string_view text)
{
    size_t used = 0;
    const long number = LeadingNumber(text, used);
    if (used == 0)
        return {};
    if (used < text.size() && text[used] == '.')
        return FromDotted(text);
    // The last two digits are minor and patch: 120 is 1.2.0 and 1234 is 12.3.4.
    return {number / 100, (number / 10) % 10, number % 10};
}
