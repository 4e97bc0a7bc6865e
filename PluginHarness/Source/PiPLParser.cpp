/*
 * Reads a binary property list and turns it into a plug-in entry point. The data is a header of 8
 * bytes, with the property count in the last four, followed by properties of a 16-byte header and
 * padded data. Parse walks them and ReadProperty picks out kind, name, symbol and event string.
 * AddEntryPoint then registers the result if it has a known kind and a symbol.
 */
#include "PiPLParser.h"

#include <cstring>

#include "PSEntryPoint.h"
#include "ZarvelErrors.h"
#include "ZarvelPluginInterface.h"

namespace {

constexpr uint32_t kKeyKind = ZarvelFourCC("kind");
constexpr uint32_t kKeyName = ZarvelFourCC("name");
constexpr uint32_t kKeySymbol = ZarvelFourCC("mi64");
constexpr uint32_t kKeyTerminology = ZarvelFourCC("hstm");
constexpr size_t kPropertyHeader = 16;
constexpr size_t kTerminologyScopeOffset = 14;

uint32_t ReadU32(const uint8_t* p)
{
    // Numbers are big-endian whatever the machine: bytes 0, 0, 1, 2 give 258.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A length byte and that many characters, all within the data.
bool ReadPascalString(const uint8_t* data, size_t length, std::string& out)
{
    // The empty case is tested first, so length - 1 cannot wrap. With 5 bytes of data the string
    // may have up to 4 characters.
    if (length < 1 || data[0] > length - 1)
        return false;
    out.assign(reinterpret_cast<const char*>(data + 1), data[0]);
    return true;
}

// A string from data byte 14 up to its NUL; the NUL must lie within the data.
bool ReadTerminologyScope(const uint8_t* data, size_t length, std::string& out)
{
    if (length <= kTerminologyScopeOffset)
        return false;
    const uint8_t* scope = data + kTerminologyScopeOffset;
    const size_t room = length - kTerminologyScopeOffset;
    const void* end = std::memchr(scope, 0, room);
    if (!end)
        return false;
    out.assign(reinterpret_cast<const char*>(scope), static_cast<const uint8_t*>(end) - scope);
    return true;
}

bool ReadProperty(uint32_t key, const uint8_t* data, size_t length, PiPLProperties& p)
{
    switch (key) {
    case kKeyKind:
        if (length < 4)
            return false;
        p.kind = ReadU32(data);
        return true;
    case kKeyName: return ReadPascalString(data, length, p.name);
    case kKeySymbol: return ReadPascalString(data, length, p.symbol);
    case kKeyTerminology: return ReadTerminologyScope(data, length, p.eventString);
    // Other keys are skipped without being an error.
    default: return true;
    }
}

}  // namespace

PiPLStatus PiPLParser::Parse(const uint8_t* data, size_t length, PiPLProperties& properties)
{
    properties = {};
    if (!data || length < 8)
        return PiPLStatus::kParsed;
    // Filled on the side, so a malformed list leaves the caller's properties empty, not half read.
    // Data shorter than the header counts as parsed, with no properties.
    PiPLProperties read;
    const uint32_t count = ReadU32(data + 4);
    size_t offset = 8;
    for (uint32_t i = 0; i < count; ++i) {
        // The offset stays within length, so the subtraction cannot wrap. A count too large for
        // the data ends here as malformed.
        if (length - offset < kPropertyHeader)
            return PiPLStatus::kMalformed;
        const uint8_t* header = data + offset;
        const uint32_t key = ReadU32(header + 4);
        const uint32_t dataLength = ReadU32(header + 12);
        offset += kPropertyHeader;
        if (dataLength > length - offset)
            return PiPLStatus::kMalformed;
        if (!ReadProperty(key, data + offset, dataLength, read))
            return PiPLStatus::kMalformed;
        // Padding to a multiple of 4; the last property may end without it.
        const size_t padded = (size_t{dataLength} + 3) / 4 * 4;
        // Data of 5 bytes takes up 8; if just 6 bytes remain, the offset stops at the end.
        offset += padded > length - offset ? length - offset : padded;
    }
    properties = std::move(read);
    return PiPLStatus::kParsed;
}

bool PiPLParser::AddEntryPoint(PSPlugin* plugin, const uint8_t* data, size_t length)
{
    // Building the candidate uses up a type id, so a rejected list leaves a gap in the numbering.
    PSEntryPoint candidate(plugin);
    PiPLProperties properties;
    if (Parse(data, length, properties) != PiPLStatus::kParsed) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return false;
    }
    if ((properties.kind != kPluginKindFilter && properties.kind != kPluginKindAutomation) ||
        properties.symbol.empty())
        return false;
    candidate.kind = properties.kind;
    candidate.name = std::move(properties.name);
    candidate.eventString = std::move(properties.eventString);
    candidate.symbol = std::move(properties.symbol);
    PSEntryPoint::EntryPointList().push_back(std::move(candidate));
    return true;
}
