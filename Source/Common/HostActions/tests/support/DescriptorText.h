#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ActionDescriptor.h"

// Descriptors and references as one line of text, for tables of expected
// host calls. Codes print as 'Lyr ', string identifiers as "layerSection";
// items as key: type value, in their order:
//   {null: #Act ['Prpr' prop 'LyrI' > 'Lyr ' 'Ordn' 'Trgt'], Vrsn: long 2}
class DescriptorText {
public:
    explicit DescriptorText(const std::map<uint32_t, std::string>& stringIDs) : m_stringIDs(stringIDs) {}

    std::string Code(uint32_t code) const;
    std::string Descriptor(const ActionDescriptorRecord& descriptor) const;
    std::string Reference(const ActionReferenceRecord& reference) const;

private:
    std::string Value(const DescriptorItem& item) const;

    const std::map<uint32_t, std::string>& m_stringIDs;
};
