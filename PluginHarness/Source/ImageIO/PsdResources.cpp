/*
 * Walks the resource blocks of a Photoshop document and builds edited copies of the section. Walk
 * does all the parsing and bounds checks; the lookup and editing functions only pass it a visitor
 * and use the offsets it reports. Edits never change the input: they return a new vector in which
 * the other blocks keep their bytes and order. The resolution functions work on the data of a
 * single block, not on the section.
 */
#include "PsdResources.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ByteReader.h"

namespace PsdResources {
namespace {

// Offsets count from the start of the section, so they stay meaningful only for the exact bytes
// that were walked.
struct Block {
    uint16_t id = 0;
    uint64_t start = 0;      // signature
    uint64_t dataStart = 0;  // data
    uint32_t dataSize = 0;
    uint64_t end = 0;        // past the padded data
};

// Calls visit for each block until it answers false; false when a block
// is damaged.
bool Walk(std::span<const uint8_t> section, const std::function<bool(const Block&)>& visit)
{
    // An empty section never enters the loop and counts as well formed. A visitor that stops early
    // also yields true, so the result says nothing about blocks after that point.
    ByteReader reader(section);
    while (reader.Remaining() > 0) {
        Block block;
        block.start = reader.Position();
        std::span<const uint8_t> signature;
        uint8_t nameLength = 0;
        if (!reader.Bytes(4, signature) || !reader.U16(block.id) || !reader.U8(nameLength))
            return false;
        // The name's length byte and characters together are padded to even.
        const uint64_t nameBytes = (uint64_t{nameLength} + 1 + 1) / 2 * 2 - 1;
        // The length byte is already read, so this is the rest of the padded name: an empty name
        // leaves 1 byte to skip, 3 characters leave 3, and 4 leave 5.
        if (!reader.Skip(nameBytes) || !reader.U32(block.dataSize))
            return false;
        block.dataStart = reader.Position();
        const uint64_t padded = (uint64_t{block.dataSize} + 1) / 2 * 2;
        if (!reader.Skip(block.dataSize))
            return false;
        // The last block's pad byte may be missing.
        if (padded > block.dataSize && reader.Remaining() > 0 && !reader.Skip(1))
            return false;
        block.end = reader.Position();
        if (!visit(block))
            return true;
    }
    return true;
}

}  // namespace

bool IsWellFormed(std::span<const uint8_t> section)
{
    return Walk(section, [](const Block&) { return true; });
}

std::optional<std::span<const uint8_t>> Find(std::span<const uint8_t> section, uint16_t id)
{
    std::optional<std::span<const uint8_t>> found;
    // Walk's result is dropped because found is set only for a block that passed its checks. The
    // returned span points into section and lives no longer than its bytes.
    Walk(section, [&](const Block& block) {
        if (block.id != id)
            return true;
        found = section.subspan(block.dataStart, block.dataSize);
        return false;
    });
    return found;
}

std::vector<uint8_t> Replace(std::span<const uint8_t> section, uint16_t id, std::span<const uint8_t> data)
{
    std::optional<Block> target;
    Walk(section, [&](const Block& block) {
        if (block.id != id)
            return true;
        target = block;
        return false;
    });
    // The result is built apart from the inputs, so a caller may assign it to the vector that
    // section views.
    std::vector<uint8_t> out;
    out.reserve(section.size() + data.size() + 16);
    uint8_t size[4];
    PutU32(size, static_cast<uint32_t>(data.size()));
    // The size field is the 4 bytes before the data. In an unnamed block at offset 0 the data
    // starts at 12, so the first 8 bytes are kept and the size is replaced.
    if (target) {
        // Signature, id and name as they were; new size and data.
        out.insert(out.end(), section.begin(), section.begin() + static_cast<std::ptrdiff_t>(target->dataStart - 4));
        out.insert(out.end(), size, size + 4);
    } else {
        out.assign(section.begin(), section.end());
        // The last block's pad byte may have been missing; without it here, the appended block
        // would start at an odd offset and be misread.
        if (out.size() % 2)
            out.push_back(0);
        // The id goes in high byte first, so 1039 is written as 4, 15. The two zeros are an empty
        // name and its padding.
        const uint8_t head[] = {'8', 'B', 'I', 'M', static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0, 0};
        out.insert(out.end(), head, head + sizeof head);
        out.insert(out.end(), size, size + 4);
    }
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2)
        out.push_back(0);
    if (target)
        out.insert(out.end(), section.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(target->end, section.size())),
                   section.end());
    return out;
}

std::vector<uint8_t> Remove(std::span<const uint8_t> section, uint16_t id)
{
    std::vector<uint8_t> out(section.begin(), section.end());
    Walk(section, [&](const Block& block) {
        if (block.id != id)
            return true;
        // The offsets come from section while the erase is done in the copy, so the walk must stop
        // here: later offsets would no longer fit.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(block.start),
                  out.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(block.end, out.size())));
        return false;
    });
    return out;
}

std::vector<uint8_t> ResolutionInfo(double hPerInch, double vPerInch, std::span<const uint8_t> old)
{
    std::vector<uint8_t> data(16, 0);
    if (old.size() >= 16)
        data.assign(old.begin(), old.begin() + 16);
    else {
        PutU16(&data[4], 1);   // shown per inch
        PutU16(&data[6], 1);   // width in inches
        PutU16(&data[12], 1);
        PutU16(&data[14], 1);
    }
    // In 16.16 fixed point, 72 pixels per inch is stored as 4718592.
    PutU32(&data[0], static_cast<uint32_t>(std::lround(hPerInch * 65536.0)));
    PutU32(&data[8], static_cast<uint32_t>(std::lround(vPerInch * 65536.0)));
    return data;
}

bool ReadResolution(std::span<const uint8_t> data, double& hPerInch, double& vPerInch)
{
    ByteReader reader(data);
    uint32_t h = 0;
    uint32_t v = 0;
    // The four skipped bytes are the horizontal display units. Twelve bytes are enough to read
    // both values.
    if (!reader.U32(h) || !reader.Skip(4) || !reader.U32(v))
        return false;
    hPerInch = h / 65536.0;
    vPerInch = v / 65536.0;
    return hPerInch > 0 && vPerInch > 0;
}

}  // namespace PsdResources
