#pragma once

#include <string>
#include <vector>

#include "ZarvelPluginInterface.h"

// Reference forms, as GetForm answers them.
constexpr DescriptorFormID formClass = ZarvelFourCC("Clss");
constexpr DescriptorFormID formEnumerated = ZarvelFourCC("Enmr");
constexpr DescriptorFormID formIdentifier = ZarvelFourCC("Idnt");
constexpr DescriptorFormID formIndex = ZarvelFourCC("Indx");
constexpr DescriptorFormID formName = ZarvelFourCC("Name");
constexpr DescriptorFormID formOffset = ZarvelFourCC("rele");
constexpr DescriptorFormID formProperty = ZarvelFourCC("prop");

// One put into a reference, as the plug-in made it.
struct ActionReferenceElement {
    DescriptorClassID desiredClass = 0;
    DescriptorFormID form = 0;
    DescriptorEnumTypeID enumType = 0;
    uint32_t value = 0;
    std::string name;
    bool operator==(const ActionReferenceElement&) const = default;
};

// The host acts on one element: the desired class, an enumerated type and
// a value, a later put overwriting. Every put is also kept in order in
// elements (the item first, then its containers), so that a recording host
// can see the whole reference; equality and the stored form look at the
// acting element only.
struct ActionReferenceRecord {
    DescriptorClassID desiredClass = 0;
    DescriptorEnumTypeID enumType = 0;
    uint32_t value = 0;
    std::vector<ActionReferenceElement> elements;
    bool operator==(const ActionReferenceRecord& other) const
    {
        return desiredClass == other.desiredClass && enumType == other.enumType && value == other.value;
    }
};

// The action reference suite of the host.
class ActionReferenceSuite {
public:
    static const PSActionReferenceProcs& Procs();
};
