// Strings-table formats filled in without printf.

#include <cstddef>

#include "ZarvelStringUtils.h"

namespace {

bool IsFormatDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the conversion at format[at] (after the "%" and any
// position), 0 when none is recognised.
size_t ConversionLength(const std::string& format, size_t at)
{
    if (at >= format.size())
        return 0;
    switch (format[at]) {
    case 'd':
    case 'i':
    case 'u':
    case 's':
    case '@':
        return 1;
    case 'l':
        return at + 1 < format.size() && (format[at + 1] == 'd' || format[at + 1] == 'i' || format[at + 1] == 'u') ? 2
                                                                                                                   : 0;
    default:
        return 0;
    }
}

} // namespace

// Unnumbered conversions take the arguments in order through next, which numbered ones leave
// alone: "%2$d of %d" with "a" and "b" gives "b of a". Inserted arguments are not scanned for
// conversions themselves.
std::string ZarvelStringUtils::FillFormat(const std::string& format, const std::vector<std::string>& arguments)
{
    std::string filled;
    filled.reserve(format.size());
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            filled += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            filled += '%';
            i += 2;
            continue;
        }
        // An explicit position: "%2$d".
        size_t at = i + 1;
        size_t position = 0;
        // Stopping once the position exceeds the argument count keeps it from overflowing. With
        // two arguments, "%12$d" reads 12, while "%123$d" stops before the 3, finds no "$" there
        // and stays in the result as text.
        while (at < format.size() && IsFormatDigit(format[at]) && position < arguments.size() + 1) {
            position = position * 10 + static_cast<size_t>(format[at] - '0');
            ++at;
        }
        const bool positional = at > i + 1 && at < format.size() && format[at] == '$' && position > 0;
        if (positional)
            ++at;
        else
            at = i + 1;
        const size_t length = ConversionLength(format, at);
        // Only the percent sign is copied here; the characters after it are scanned afresh by the
        // loop.
        if (length == 0) {
            filled += format[i++];
            continue;
        }
        const size_t index = positional ? position - 1 : next++;
        // A conversion with no matching argument adds nothing, and its own characters are dropped
        // as well.
        if (index < arguments.size())
            filled += arguments[index];
        i = at + length;
    }
    return filled;
}
