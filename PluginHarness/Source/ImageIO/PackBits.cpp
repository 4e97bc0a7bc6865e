/*
 * Turns PackBits code into bytes and back with no state kept between calls: Decode runs until the
 * destination is full, Encode until the input is used up, and both treat a header as a signed byte
 * whose sign picks copy or repeat.
 */
#include "PackBits.h"

#include <algorithm>
#include <cstring>

namespace PackBits {

bool Decode(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    size_t in = 0;
    size_t out = 0;
    while (out < destination.size()) {
        if (in >= source.size())
            return false;
        const int header = static_cast<int8_t>(source[in++]);
        if (header == -128)
            continue;
        if (header >= 0) {
            const size_t count = static_cast<size_t>(header) + 1;
            // Counts are compared with what is left rather than added to the positions, so no sum
            // can wrap and neither position passes its end.
            if (count > source.size() - in || count > destination.size() - out)
                return false;
            std::memcpy(destination.data() + out, source.data() + in, count);
            in += count;
            out += count;
        } else {
            // Header byte 254 reads as -2 and gives 1 - (-2) = 3 copies.
            const size_t count = static_cast<size_t>(1 - header);
            if (in >= source.size() || count > destination.size() - out)
                return false;
            std::memset(destination.data() + out, source[in++], count);
            out += count;
        }
    }
    return true;
}

void Encode(std::span<const uint8_t> source, std::vector<uint8_t>& out)
{
    constexpr size_t kMaxPiece = 128;
    size_t i = 0;
    const size_t n = source.size();
    while (i < n) {
        // A run of equal bytes starting here.
        size_t run = 1;
        while (i + run < n && run < kMaxPiece && source[i + run] == source[i])
            ++run;
        if (run >= 3) {
            // A full run of 128 gives -127, stored as byte 129.
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(1 - static_cast<int>(run))));
            out.push_back(source[i]);
            i += run;
            continue;
        }
        // Literal bytes up to the next run of three.
        size_t literal = 0;
        while (i + literal < n && literal < kMaxPiece) {
            if (i + literal + 2 < n && source[i + literal] == source[i + literal + 1] &&
                source[i + literal] == source[i + literal + 2])
                break;
            ++literal;
        }
        // The run test above failed at i, so the loop took at least one byte and literal - 1
        // cannot wrap.
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(i),
                   source.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
}

}  // namespace PackBits
