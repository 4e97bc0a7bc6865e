/*
 * Rewrites selected values inside an EXIF block in place, so no entry moves and the block keeps
 * its size. Update takes the byte order and the first directory's offset from the header, then
 * UpdateDirectory walks that directory and goes one level down into the Exif directory it points
 * to. Numbers pass through one Order object, which lets the same code serve both byte orders.
 * PutRational handles the resolutions, whose values lie outside their entries.
 */
#include "TiffExif.h"

#include <cmath>
#include <cstring>

namespace TiffExif {
namespace {

constexpr uint16_t kExifTag = 34665;
constexpr uint32_t kMaxEntries = 1000;

// Reads and writes in one byte order, checked against the bytes' end.
class Order {
public:
    explicit Order(bool little) : m_little(little) {}
    bool Get16(std::span<const uint8_t> b, uint64_t at, uint32_t& v) const
    {
        // Comparing at first keeps the unsigned subtraction from wrapping. With 10 bytes, offset 9
        // leaves 1 and is refused.
        if (at > b.size() || b.size() - at < 2)
            return false;
        v = m_little ? b[at] | b[at + 1] << 8 : b[at] << 8 | b[at + 1];
        return true;
    }
    bool Get32(std::span<const uint8_t> b, uint64_t at, uint32_t& v) const
    {
        uint32_t a = 0, c = 0;
        if (!Get16(b, at, a) || !Get16(b, at + 2, c))
            return false;
        // In little-endian order the first half is the low one: 2C 01 00 00 gives 0x012C, or 300.
        v = m_little ? a | c << 16 : a << 16 | c;
        return true;
    }
    // Does no bounds check: the caller must have two writable bytes at this address.
    void Put16(uint8_t* at, uint32_t v) const
    {
        at[m_little ? 0 : 1] = static_cast<uint8_t>(v);
        at[m_little ? 1 : 0] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(uint8_t* at, uint32_t v) const
    {
        Put16(at + (m_little ? 0 : 2), v & 0xFFFF);
        Put16(at + (m_little ? 2 : 0), v >> 16);
    }

private:
    bool m_little;
};

constexpr uint16_t kXResolution = 282;
constexpr uint16_t kYResolution = 283;
constexpr uint16_t kResolutionUnit = 296;
constexpr uint16_t kPixelXDimension = 0xA002;
constexpr uint16_t kPixelYDimension = 0xA003;

// unit is the caller's code, 1 for inches or 2 for centimetres, stored in the block as 2 or 3; 0
// means the resolution tags are left alone.
struct Changes {
    int32_t width, height, unit;
    double h, v;
};

void PutRational(std::vector<uint8_t>& block, const Order& order, uint32_t at, double value)
{
    uint32_t place = 0;
    // The entry holds only an offset; the numerator and denominator are eight bytes elsewhere in
    // the block.
    if (!order.Get32(block, at, place) || place > block.size() || block.size() - place < 8)
        return;
    uint32_t numerator = 0, denominator0 = 0;
    static_cast<void>(order.Get32(block, place, numerator));
    static_cast<void>(order.Get32(block, place + 4, denominator0));
    // A stored 7200/100 matches a requested 72 and is kept. A zero denominator is not divided by;
    // the pair is rewritten.
    if (denominator0 != 0 && std::abs(double(numerator) / denominator0 - value) < 0.005)
        return;  // the same resolution: its bytes stay as they were
    // Whole numbers stay whole; anything else keeps two decimals.
    const bool whole = value == static_cast<double>(static_cast<uint32_t>(value));
    // 300 becomes 300/1 and 72.5 becomes 7250/100; the added 0.5 makes the cast round to nearest.
    const uint32_t denominator = whole ? 1 : 100;
    order.Put32(&block[place], static_cast<uint32_t>(value * denominator + 0.5));
    order.Put32(&block[place + 4], denominator);
}

void UpdateDirectory(std::vector<uint8_t>& block, const Order& order, uint32_t place, const Changes& c, int depth)
{
    uint32_t count = 0;
    // Depth 0 is the first directory and depth 1 the Exif one, so a pointer leading back to an
    // earlier directory cannot recurse without end.
    if (depth > 1 || !order.Get16(block, place, count) || count > kMaxEntries)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = place + 2 + i * 12;
        uint32_t tag = 0, type = 0, n = 0;
        if (!order.Get16(block, at, tag) || !order.Get16(block, at + 2, type) || !order.Get32(block, at + 4, n) ||
            n != 1)
            continue;
        const bool dimension = tag == kPixelXDimension || tag == kPixelYDimension;
        const uint32_t dimensionValue = static_cast<uint32_t>(tag == kPixelXDimension ? c.width : c.height);
        // A 16-bit entry takes values up to 65535 only, so a width of 70000 leaves it unchanged.
        if (dimension && type == 4)
            order.Put32(&block[at + 8], dimensionValue);
        else if (dimension && type == 3 && dimensionValue <= 0xFFFF)
            order.Put16(&block[at + 8], dimensionValue);
        else if (depth == 0 && c.unit != 0 && type == 5 && (tag == kXResolution || tag == kYResolution))
            PutRational(block, order, at + 8, tag == kXResolution ? c.h : c.v);
        else if (depth == 0 && c.unit != 0 && type == 3 && tag == kResolutionUnit)
            order.Put16(&block[at + 8], c.unit == 2 ? 3 : 2);
        else if (tag == kExifTag && (type == 4 || type == 13)) {
            uint32_t inner = 0;
            if (order.Get32(block, at + 8, inner))
                UpdateDirectory(block, order, inner, c, depth + 1);
        }
    }
}

}  // namespace

void Update(std::vector<uint8_t>& block, int32_t width, int32_t height, int32_t resolutionUnit, double hResolution,
            double vResolution)
{
    if (block.size() < 8 || (block[0] != 'I' && block[0] != 'M') || block[0] != block[1])
        return;
    const Order order(IsLittleEndian(block));
    uint32_t first = 0;
    if (!order.Get32(block, 4, first))
        return;
    // An unusable resolution travels on as unit 0, which switches off the three resolution tags
    // while the dimensions are still updated.
    const bool known = (resolutionUnit == 1 || resolutionUnit == 2) && hResolution > 0 && vResolution > 0 &&
                       hResolution < 4e9 && vResolution < 4e9;
    UpdateDirectory(block, order, first, {width, height, known ? resolutionUnit : 0, hResolution, vResolution}, 0);
}

bool IsLittleEndian(std::span<const uint8_t> block)
{
    return block.size() >= 2 && block[0] == 'I' && block[1] == 'I';
}

}  // namespace TiffExif
