/*
 * Stores an action descriptor as a flat vector of key, type code and value, and gives it lookup,
 * replacement, deep copying and comparison. Copying and comparing are recursive: a value that
 * holds a descriptor leads back into ActionDescriptorRecord's copy constructor or IsEqual, so
 * nested objects are followed to the bottom. Lookups are linear scans, and Put goes through Find
 * so that a key keeps to one item. The type code and the variant's alternative are separate facts,
 * which callers must keep in step.
 */
#include "ActionDescriptor.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "Overloaded.h"

namespace {

// Different alternatives are unequal at once, which also means the std::get below cannot throw.
// Floating values use plain ==, so a NaN is not equal to itself. Owned descriptors and references
// compare by content when both are present; otherwise they are equal only if both are null.
bool ValuesEqual(const DescriptorValue& a, const DescriptorValue& b)
{
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, DescriptorUnitFloat>)
                return x.unit == y.unit && x.value == y.value;
            else if constexpr (std::is_same_v<T, DescriptorEnumerated>)
                return x.type == y.type && x.value == y.value;
            else if constexpr (std::is_same_v<T, DescriptorClass>)
                return x.classID == y.classID;
            else if constexpr (std::is_same_v<T, DescriptorObject>)
                return x.descriptor && y.descriptor ? x.descriptor->IsEqual(*y.descriptor)
                                                    : x.descriptor == y.descriptor;
            else if constexpr (std::is_same_v<T, DescriptorReference>)
                return x && y ? *x == *y : x == y;
            else
                return x == y;
        },
        a);
}

}  // namespace

// The two alternatives held by unique_ptr cannot be copied by the variant itself, so they get new
// records of their own, and a null pointer stays null. Everything else takes the generic branch.
DescriptorValue CopyDescriptorValue(const DescriptorValue& value)
{
    return std::visit(Overloaded{
                          [](const DescriptorObject& o) -> DescriptorValue {
                              return DescriptorObject{
                                  o.classID, o.descriptor ? std::make_unique<ActionDescriptorRecord>(*o.descriptor)
                                                          : nullptr};
                          },
                          [](const DescriptorReference& r) -> DescriptorValue {
                              return r ? std::make_unique<ActionReferenceRecord>(*r) : nullptr;
                          },
                          [](const auto& v) -> DescriptorValue { return v; },
                      },
                      value);
}

// Several codes can share an alternative, such as raw data and alias, so a match does not tell
// such codes apart. A code not listed here matches nothing.
bool DescriptorTypeMatchesValue(DescriptorTypeID type, const DescriptorValue& value)
{
    switch (type) {
    case typeInteger: return std::holds_alternative<int32_t>(value);
    case typeFloat: return std::holds_alternative<double>(value);
    case typeUnitFloat: return std::holds_alternative<DescriptorUnitFloat>(value);
    case typeChar: return std::holds_alternative<std::string>(value);
    case typeBoolean: return std::holds_alternative<bool>(value);
    case typeObject:
    case typeGlobalObject: return std::holds_alternative<DescriptorObject>(value);
    case typeEnumerated: return std::holds_alternative<DescriptorEnumerated>(value);
    case typeReference: return std::holds_alternative<DescriptorReference>(value);
    case typeType:
    case typeGlobalClass: return std::holds_alternative<DescriptorClass>(value);
    case typeRawData:
    case typeAlias: return std::holds_alternative<std::vector<uint8_t>>(value);
    case typeLargeInteger: return std::holds_alternative<int64_t>(value);
    default: return false;
    }
}

ActionDescriptorRecord::ActionDescriptorRecord(const ActionDescriptorRecord& other)
{
    items.reserve(other.items.size());
    for (const DescriptorItem& item : other.items)
        items.push_back({item.key, item.type, CopyDescriptorValue(item.value)});
}

// The copy is finished before the old items go. If it throws, this descriptor is unchanged, and
// assigning from a descriptor nested inside this one works, although the move then destroys the
// source.
ActionDescriptorRecord& ActionDescriptorRecord::operator=(const ActionDescriptorRecord& other)
{
    if (this != &other) {
        ActionDescriptorRecord copy(other);
        items = std::move(copy.items);
    }
    return *this;
}

// The type is replaced together with the value, but nothing here checks that they agree. Appending
// may move the vector's storage, so item pointers from an earlier Find must not be kept across a
// Put.
void ActionDescriptorRecord::Put(DescriptorKeyID key, DescriptorTypeID type, DescriptorValue value)
{
    if (DescriptorItem* item = Find(key)) {
        item->type = type;
        item->value = std::move(value);
    } else {
        items.push_back({key, type, std::move(value)});
    }
}

const DescriptorItem* ActionDescriptorRecord::Find(DescriptorKeyID key) const
{
    auto it = std::find_if(items.begin(), items.end(), [key](const DescriptorItem& i) { return i.key == key; });
    return it == items.end() ? nullptr : &*it;
}

DescriptorItem* ActionDescriptorRecord::Find(DescriptorKeyID key)
{
    // Casting const away is allowed because this overload runs on a non-const descriptor.
    return const_cast<DescriptorItem*>(std::as_const(*this).Find(key));
}

const DescriptorItem* ActionDescriptorRecord::Find(DescriptorKeyID key, DescriptorTypeID type) const
{
    const DescriptorItem* item = Find(key);
    // With one item a key, a different type means there is no match to look for further on.
    return item && item->type == type ? item : nullptr;
}

bool ActionDescriptorRecord::Erase(DescriptorKeyID key)
{
    auto it = std::find_if(items.begin(), items.end(), [key](const DescriptorItem& i) { return i.key == key; });
    if (it == items.end())
        return false;
    // Later items move down one place: after erasing index 1 of three, the former index 2 is read
    // at 1.
    items.erase(it);
    return true;
}

bool ActionDescriptorRecord::IsEqual(const ActionDescriptorRecord& other) const
{
    // Passing both ends makes descriptors of different lengths unequal, without reading past the
    // shorter one.
    return std::equal(items.begin(), items.end(), other.items.begin(), other.items.end(),
                      [](const DescriptorItem& a, const DescriptorItem& b) {
                          // The type is compared as well as the value because, for example, an
                          // object and a global object use the same alternative.
                          return a.key == b.key && a.type == b.type && ValuesEqual(a.value, b.value);
                      });
}
