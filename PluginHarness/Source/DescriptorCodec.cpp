/*
 * Turns a descriptor tree into a flat byte string and back. Serialise writes the magic and
 * version, then Writer::Body and Writer::Value call each other down the tree; Parse checks the
 * same header and rebuilds the tree through ReadBody and ReadValue, which mirror them. The two
 * halves must change together, since nothing in the bytes marks where a field starts. Writer notes
 * excess depth in a flag and Reader notes a short read in another, and both are looked at before a
 * result is handed out.
 */
#include "DescriptorCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "Overloaded.h"

namespace {

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t v) { m_out.push_back(v); }
    void U32(uint32_t v)
    {
        // High byte first: 0x4B764144 goes out as 4B 76 41 44, which Reader::U32 shifts back
        // together.
        for (int shift = 24; shift >= 0; shift -= 8)
            m_out.push_back(static_cast<uint8_t>(v >> shift));
    }
    void U64(uint64_t v)
    {
        U32(static_cast<uint32_t>(v >> 32));
        U32(static_cast<uint32_t>(v));
    }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void Bytes(const void* data, size_t size)
    {
        U32(static_cast<uint32_t>(size));
        const auto* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }

    bool TooDeep() const { return m_tooDeep; }

    void Body(const ActionDescriptorRecord& d)
    {
        // m_depth starts at -1, so the outermost body has depth 0, the number Parse hands to
        // ReadBody. Depths 0 to 32 pass on both sides; depth 33 sets the flag, which stays set
        // after the walk climbs back.
        if (++m_depth > DescriptorCodec::kMaxDepth)
            m_tooDeep = true;
        U32(static_cast<uint32_t>(d.items.size()));
        for (const DescriptorItem& item : d.items) {
            U32(item.key);
            // The bytes of the value follow the alternative it holds, not this type, so the two
            // must agree for ReadValue to pick the matching case.
            U32(item.type);
            Value(item.value);
        }
        --m_depth;
    }

private:
    void Value(const DescriptorValue& value)
    {
        std::visit(Overloaded{
                       [this](int32_t v) { U32(static_cast<uint32_t>(v)); },
                       [this](double v) { F64(v); },
                       [this](const DescriptorUnitFloat& v) {
                           U32(v.unit);
                           F64(v.value);
                       },
                       [this](const std::string& v) { Bytes(v.data(), v.size()); },
                       [this](bool v) { U8(v ? 1 : 0); },
                       [this](const DescriptorObject& v) {
                           U32(v.classID);
                           // A null descriptor is written as an empty body (count 0), so it comes
                           // back from Parse as an empty descriptor rather than null.
                           Body(v.descriptor ? *v.descriptor : ActionDescriptorRecord());
                       },
                       [this](const DescriptorEnumerated& v) {
                           U32(v.type);
                           U32(v.value);
                       },
                       [this](const DescriptorReference& v) {
                           const ActionReferenceRecord r = v ? *v : ActionReferenceRecord();
                           U32(r.desiredClass);
                           U32(r.enumType);
                           U32(r.value);
                       },
                       [this](const DescriptorClass& v) { U32(v.classID); },
                       [this](const std::vector<uint8_t>& v) { Bytes(v.data(), v.size()); },
                       [this](int64_t v) { U64(static_cast<uint64_t>(v)); },
                   },
                   value);
    }

    std::vector<uint8_t>& m_out;
    int m_depth = -1;
    bool m_tooDeep = false;
};

// A cursor that never reads past its end; the first failed read marks the
// whole parse as failed.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    void Fail() { m_ok = false; }

    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return m_data[m_pos++];
    }
    uint32_t U32()
    {
        if (!Need(4))
            return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | m_data[m_pos++];
        return v;
    }
    uint64_t U64()
    {
        // The high half is read in its own statement: the operands of | have no fixed evaluation
        // order, and both calls move the cursor.
        const uint64_t high = U32();
        return (high << 32) | U32();
    }
    double F64() { return std::bit_cast<double>(U64()); }
    const uint8_t* Bytes(uint32_t length)
    {
        if (!Need(length))
            return nullptr;
        const uint8_t* p = m_data + m_pos;
        m_pos += length;
        return p;
    }

private:
    // Compares n with what remains instead of adding it to m_pos, so a length near 4 GiB cannot
    // wrap. Once m_ok is false it stays false, and later reads return 0 or null without moving the
    // cursor.
    bool Need(size_t n)
    {
        if (!m_ok || Remaining() < n)
            m_ok = false;
        return m_ok;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

bool ReadBody(Reader& in, ActionDescriptorRecord& d, int depth);

bool ReadValue(Reader& in, DescriptorTypeID type, DescriptorValue& value, int depth)
{
    switch (type) {
    case typeInteger: value = static_cast<int32_t>(in.U32()); break;
    case typeFloat: value = in.F64(); break;
    case typeUnitFloat: {
        const uint32_t unit = in.U32();
        value = DescriptorUnitFloat{unit, in.F64()};
        break;
    }
    case typeChar: {
        const uint32_t length = in.U32();
        const uint8_t* p = in.Bytes(length);
        // A text with a NUL inside is refused, as is one longer than the bytes left; both are
        // found before the string is allocated.
        if (!p || std::memchr(p, 0, length))
            return false;
        value = std::string(reinterpret_cast<const char*>(p), length);
        break;
    }
    case typeBoolean: {
        const uint8_t b = in.U8();
        if (b > 1)
            return false;
        value = b == 1;
        break;
    }
    case typeObject:
    case typeGlobalObject: {
        const uint32_t classID = in.U32();
        auto inner = std::make_unique<ActionDescriptorRecord>();
        if (!in.Ok() || !ReadBody(in, *inner, depth + 1))
            return false;
        value = DescriptorObject{classID, std::move(inner)};
        break;
    }
    case typeEnumerated: {
        const uint32_t enumType = in.U32();
        value = DescriptorEnumerated{enumType, in.U32()};
        break;
    }
    case typeReference: {
        auto r = std::make_unique<ActionReferenceRecord>();
        r->desiredClass = in.U32();
        r->enumType = in.U32();
        r->value = in.U32();
        value = std::move(r);
        break;
    }
    case typeType:
    case typeGlobalClass: value = DescriptorClass{in.U32()}; break;
    case typeRawData:
    case typeAlias: {
        const uint32_t length = in.U32();
        const uint8_t* p = in.Bytes(length);
        if (!p)
            return false;
        value = std::vector<uint8_t>(p, p + length);
        break;
    }
    case typeLargeInteger: value = static_cast<int64_t>(in.U64()); break;
    default: return false;
    }
    // Reads that ran out left zeros in value; here they are turned into a refusal.
    return in.Ok();
}

bool ReadBody(Reader& in, ActionDescriptorRecord& d, int depth)
{
    if (depth > DescriptorCodec::kMaxDepth)
        return false;
    // With 27 bytes left after the count, 3 items can pass and 4 are refused before reserve
    // allocates for them.
    const uint32_t count = in.U32();
    // Every item takes at least its key, its type and one byte of value.
    if (!in.Ok() || count > in.Remaining() / 9)
        return false;
    std::vector<DescriptorKeyID> keys;
    keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const DescriptorKeyID key = in.U32();
        const DescriptorTypeID type = in.U32();
        DescriptorValue value;
        if (!in.Ok() || !ReadValue(in, type, value, depth))
            return false;
        d.items.push_back({key, type, std::move(value)});
        keys.push_back(key);
    }
    // Sorting a separate list of the keys brings duplicates side by side while d.items keeps its
    // order: 5, 3, 5 becomes 3, 5, 5 and is refused.
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

}  // namespace

std::vector<uint8_t> DescriptorCodec::Serialise(const ActionDescriptorRecord& descriptor)
{
    std::vector<uint8_t> out;
    Writer w(out);
    w.U32(kMagic);
    w.U32(kFormatVersion);
    w.Body(descriptor);
    if (w.TooDeep())
        out.clear();
    return out;
}

SPErr DescriptorCodec::Parse(const uint8_t* data, size_t size, std::unique_ptr<ActionDescriptorRecord>& descriptor)
{
    // Cleared first and filled only after the last check, so a failing return leaves it null, with
    // no partly built tree.
    descriptor.reset();
    if (!data && size)
        return kSPBadParameterError;
    try {
        Reader in(data, size);
        // The || chain fixes the read order: magic, then version. Empty input, even with null
        // data, gives 0 for the magic and is refused here.
        if (in.U32() != kMagic || in.U32() != kFormatVersion || !in.Ok())
            return kSPBadParameterError;
        auto parsed = std::make_unique<ActionDescriptorRecord>();
        if (!ReadBody(in, *parsed, 0) || !in.AtEnd())
            return kSPBadParameterError;
        descriptor = std::move(parsed);
        return kSPNoError;
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}
