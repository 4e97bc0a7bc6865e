#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ActionReferenceSuite.h"
#include "ZarvelPluginInterface.h"

struct ActionDescriptorRecord;

struct DescriptorUnitFloat {
    DescriptorUnitID unit;
    double value;
};

struct DescriptorEnumerated {
    DescriptorEnumTypeID type;
    DescriptorEnumID value;
};

struct DescriptorClass {
    DescriptorClassID classID;
};

// An object item owns its descriptor.
struct DescriptorObject {
    DescriptorClassID classID;
    std::unique_ptr<ActionDescriptorRecord> descriptor;
};

// A reference item owns its record; GetReference hands out its address,
// which stays valid while the item does.
using DescriptorReference = std::unique_ptr<ActionReferenceRecord>;

using DescriptorValue = std::variant<int32_t,               // "long"
                                     double,                // "sing"
                                     DescriptorUnitFloat,   // "UntF"
                                     std::string,           // "TEXT"
                                     bool,                  // "bool"
                                     DescriptorObject,      // "Objc", "GlbO"
                                     DescriptorEnumerated,  // "enum"
                                     DescriptorReference,   // "#Act"
                                     DescriptorClass,       // "type", "GlbC"
                                     std::vector<uint8_t>,  // "tdta", "alis"
                                     int64_t>;              // "comp"

struct DescriptorItem {
    DescriptorKeyID key;
    DescriptorTypeID type;
    DescriptorValue value;
};

// An action descriptor: items in the order they were first put, one item
// a key. Copies are deep.
struct ActionDescriptorRecord {
    std::vector<DescriptorItem> items;

    ActionDescriptorRecord() = default;
    ActionDescriptorRecord(const ActionDescriptorRecord& other);
    ActionDescriptorRecord& operator=(const ActionDescriptorRecord& other);
    ActionDescriptorRecord(ActionDescriptorRecord&&) = default;
    ActionDescriptorRecord& operator=(ActionDescriptorRecord&&) = default;

    // Replaces the item with the same key in its place, or appends.
    void Put(DescriptorKeyID key, DescriptorTypeID type, DescriptorValue value);

    // The item with that key, whatever its type, or none.
    const DescriptorItem* Find(DescriptorKeyID key) const;
    DescriptorItem* Find(DescriptorKeyID key);

    // The item with that key when it is of that type, or none.
    const DescriptorItem* Find(DescriptorKeyID key, DescriptorTypeID type) const;

    bool Erase(DescriptorKeyID key);

    // Same keys, types and values in the same order. Objects compare by
    // their descriptors, not their class.
    bool IsEqual(const ActionDescriptorRecord& other) const;
};

// Whether the value's alternative is the one the type code stands for.
[[nodiscard]] bool DescriptorTypeMatchesValue(DescriptorTypeID type, const DescriptorValue& value);

DescriptorValue CopyDescriptorValue(const DescriptorValue& value);
