#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PSPlugin;

// What one "PiPL" property-list resource declares. Layout, big-endian:
// version (4, not read), property count (4), then each property: vendor
// (4), key (4), id (4), data length L (4), L bytes of data padded to a
// multiple of 4. Kept keys: "kind" (a code in the first 4 bytes), "name"
// and "mi64" (length-prefixed strings), "hstm" (the event's string id, a
// NUL-terminated string from data byte 14).
struct PiPLProperties {
    uint32_t kind = 0;
    std::string name;
    std::string symbol;
    std::string eventString;
};

enum class PiPLStatus {
    kParsed,     // every property lay within the resource
    kMalformed,  // a count, length or string ran past its bounds
};

class PiPLParser {
public:
    // Walks the properties; a later property with the same key overwrites.
    // A resource shorter than 8 bytes has no properties. Malformed bytes are
    // refused whole: nothing read from them is kept.
    [[nodiscard]] static PiPLStatus Parse(const uint8_t* data, size_t length, PiPLProperties& properties);

    // Makes one candidate entry for the plug-in (it takes a type id
    // whatever follows) and appends it to the entry list when the resource
    // parsed, declares a filter or automation kind and names an entry
    // symbol. Answers whether an entry was added; a malformed resource is
    // logged.
    static bool AddEntryPoint(PSPlugin* plugin, const uint8_t* data, size_t length);
};
