#include "TiffExif.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace TiffExif {
namespace {

constexpr uint16_t kInteroperabilityTag = 0xA005;
constexpr uint16_t kExifTag = 34665;
constexpr uint32_t kMaxEntries = 1000;
constexpr int kMaxDepth = 2;

// Reads and writes in one byte order, checked against the bytes' end.
class Order {
public:
    explicit Order(bool little) : m_little(little) {}
    bool Get16(std::span<const uint8_t> b, uint64_t at, uint32_t& v) const
    {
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
        v = m_little ? a | c << 16 : a << 16 | c;
        return true;
    }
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

uint32_t TypeSize(uint32_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Copies the directory at offset of source into out (at its end, word
// aligned); answers the directory's place in out, 0 on damage.
uint32_t CopyDirectory(std::span<const uint8_t> source, uint64_t offset, const Order& order,
                       std::vector<uint8_t>& out, int depth)
{
    uint32_t count = 0;
    if (depth > kMaxDepth || !order.Get16(source, offset, count) || count > kMaxEntries)
        return 0;
    if (out.size() % 2)
        out.push_back(0);
    const uint32_t place = static_cast<uint32_t>(out.size());
    // The entries kept, then the next-directory link (none).
    struct Entry {
        uint32_t tag, type, count;
        uint64_t valueAt;  // in source
    };
    std::vector<Entry> kept;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = offset + 2 + uint64_t{i} * 12;
        Entry e{};
        if (!order.Get16(source, at, e.tag) || !order.Get16(source, at + 2, e.type) ||
            !order.Get32(source, at + 4, e.count))
            return 0;
        const uint64_t size = uint64_t{TypeSize(e.type)} * e.count;
        if (size == 0)
            continue;
        e.valueAt = at + 8;
        if (size > 4) {
            uint32_t pointer = 0;
            if (!order.Get32(source, at + 8, pointer) || pointer > source.size() || source.size() - pointer < size)
                continue;  // a value outside the file is left out
            e.valueAt = pointer;
        }
        kept.push_back(e);
    }
    out.resize(out.size() + 2 + kept.size() * 12 + 4, 0);
    order.Put16(&out[place], static_cast<uint32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        const Entry& e = kept[i];
        const size_t at = place + 2 + i * 12;
        order.Put16(&out[at], e.tag);
        order.Put16(&out[at + 2], e.type);
        order.Put32(&out[at + 4], e.count);
        const uint64_t size = uint64_t{TypeSize(e.type)} * e.count;
        if (e.tag == kInteroperabilityTag && size == 4) {
            uint32_t inner = 0;
            static_cast<void>(order.Get32(source, e.valueAt, inner));
            order.Put32(&out[at + 8], CopyDirectory(source, inner, order, out, depth + 1));
        } else if (size <= 4) {
            std::memcpy(&out[at + 8], source.data() + e.valueAt, static_cast<size_t>(size));
        } else {
            if (out.size() % 2)
                out.push_back(0);
            order.Put32(&out[at + 8], static_cast<uint32_t>(out.size()));
            out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(e.valueAt),
                       source.begin() + static_cast<std::ptrdiff_t>(e.valueAt + size));
        }
    }
    return place;
}

// Adds delta to every offset of the directory at place in block (and its
// interoperability directory).
bool Relocate(std::vector<uint8_t>& block, uint32_t place, const Order& order, int64_t delta, int depth)
{
    uint32_t count = 0;
    if (depth > kMaxDepth || !order.Get16(block, place, count) || count > kMaxEntries)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = place + 2 + uint64_t{i} * 12;
        uint32_t tag = 0, type = 0, n = 0, value = 0;
        if (!order.Get16(block, at, tag) || !order.Get16(block, at + 2, type) || !order.Get32(block, at + 4, n) ||
            !order.Get32(block, at + 8, value))
            return false;
        const uint64_t size = uint64_t{TypeSize(type)} * n;
        const bool pointer = size > 4 || (tag == kInteroperabilityTag && size == 4 && value != 0);
        if (!pointer)
            continue;
        if (tag == kInteroperabilityTag && !Relocate(block, value, order, delta, depth + 1))
            return false;
        order.Put32(&block[at + 8], static_cast<uint32_t>(value + delta));
    }
    return true;
}

bool WriteAllAt(int fd, const uint8_t* bytes, size_t length, off_t at)
{
    while (length > 0) {
        const ssize_t n = pwrite(fd, bytes, length, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

constexpr uint16_t kXResolution = 282;
constexpr uint16_t kYResolution = 283;
constexpr uint16_t kResolutionUnit = 296;
constexpr uint16_t kPixelXDimension = 0xA002;
constexpr uint16_t kPixelYDimension = 0xA003;

struct Changes {
    int32_t width, height, unit;
    double h, v;
};

void PutRational(std::vector<uint8_t>& block, const Order& order, uint32_t at, double value)
{
    uint32_t place = 0;
    if (!order.Get32(block, at, place) || place > block.size() || block.size() - place < 8)
        return;
    uint32_t numerator = 0, denominator0 = 0;
    static_cast<void>(order.Get32(block, place, numerator));
    static_cast<void>(order.Get32(block, place + 4, denominator0));
    if (denominator0 != 0 && std::abs(double(numerator) / denominator0 - value) < 0.005)
        return;  // the same resolution: its bytes stay as they were
    // Whole numbers stay whole; anything else keeps two decimals.
    const bool whole = value == static_cast<double>(static_cast<uint32_t>(value));
    const uint32_t denominator = whole ? 1 : 100;
    order.Put32(&block[place], static_cast<uint32_t>(value * denominator + 0.5));
    order.Put32(&block[place + 4], denominator);
}

void UpdateDirectory(std::vector<uint8_t>& block, const Order& order, uint32_t place, const Changes& c, int depth)
{
    uint32_t count = 0;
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
    const bool known = (resolutionUnit == 1 || resolutionUnit == 2) && hResolution > 0 && vResolution > 0 &&
                       hResolution < 4e9 && vResolution < 4e9;
    UpdateDirectory(block, order, first, {width, height, known ? resolutionUnit : 0, hResolution, vResolution}, 0);
}

bool IsLittleEndian(std::span<const uint8_t> block)
{
    return block.size() >= 2 && block[0] == 'I' && block[1] == 'I';
}

std::vector<uint8_t> Extract(std::span<const uint8_t> file, uint64_t offset)
{
    if (file.size() < 8 || (file[0] != 'I' && file[0] != 'M') || file[0] != file[1])
        return {};
    const Order order(file[0] == 'I');
    std::vector<uint8_t> block = {file[0], file[1], 0, 0, 0, 0, 0, 0};
    order.Put16(&block[2], 42);
    order.Put32(&block[4], 8);
    if (CopyDirectory(file, offset, order, block, 0) != 8)
        return {};
    return block;
}

int Attach(int fd, std::span<const uint8_t> block)
{
    if (block.size() < 10 || (block[0] != 'I' && block[0] != 'M') || block[0] != block[1])
        return EINVAL;
    const Order order(IsLittleEndian(block));
    uint8_t header[8];
    if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) || header[0] != block[0] ||
        header[1] != block[1])
        return EINVAL;
    const std::span<const uint8_t> head(header, sizeof header);
    uint32_t magic = 0, first = 0;
    if (!order.Get16(head, 2, magic) || magic != 42 || !order.Get32(head, 4, first))
        return EINVAL;
    // The first directory's entries, to find the EXIF entry.
    uint8_t countBytes[2];
    if (pread(fd, countBytes, 2, first) != 2)
        return EINVAL;
    uint32_t count = 0;
    static_cast<void>(order.Get16(std::span<const uint8_t>(countBytes, 2), 0, count));
    std::vector<uint8_t> entries(size_t{count} * 12);
    if (count == 0 || pread(fd, entries.data(), entries.size(), first + 2) != static_cast<ssize_t>(entries.size()))
        return EINVAL;
    int64_t exifEntry = -1;
    for (uint32_t i = 0; i < count && exifEntry < 0; ++i) {
        uint32_t tag = 0;
        static_cast<void>(order.Get16(entries, i * 12, tag));
        if (tag == kExifTag)
            exifEntry = first + 2 + int64_t{i} * 12;
    }
    if (exifEntry < 0)
        return EINVAL;

    off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0)
        return errno;
    end += end % 2;
    std::vector<uint8_t> directory(block.begin(), block.end());
    if (!Relocate(directory, 8, order, static_cast<int64_t>(end) - 8, 0))
        return EINVAL;
    uint8_t pointer[4];
    order.Put32(pointer, static_cast<uint32_t>(end));
    if (!WriteAllAt(fd, directory.data() + 8, directory.size() - 8, end) ||
        !WriteAllAt(fd, pointer, sizeof pointer, exifEntry + 8))
        return errno ? errno : EIO;
    return 0;
}

}  // namespace TiffExif
