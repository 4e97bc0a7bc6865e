/*
 * Prints descriptors and references as one line of text that tests compare with expected strings.
 * Descriptor walks the items and hands each one to Value, which goes back to Descriptor or
 * Reference for nested values, so the output nests as deep as the data. Codes pass through Code,
 * which consults the map of string identifiers. That map is held by reference: it must outlive the
 * object, and names added later are found too.
 */
#include "DescriptorText.h"

#include <sstream>

#include "Overloaded.h"

// The map is asked first, then the code is split into its four bytes, the highest first:
// 0x4C797220 becomes 'Lyr '.
std::string DescriptorText::Code(uint32_t code) const
{
    if (const auto it = m_stringIDs.find(code); it != m_stringIDs.end())
        return '"' + it->second + '"';
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        // One unprintable byte turns the whole code into hex, so an identifier 0x00010000 without
        // a name prints as 0x10000. Bytes from 0x80 up are caught whether char is signed (below
        // 0x20) or unsigned (above 0x7E).
        if (c < 0x20 || c > 0x7E) {
            std::ostringstream hex;
            hex << "0x" << std::hex << code;
            return hex.str();
        }
        text += c;
    }
    return text + "'";
}

std::string DescriptorText::Reference(const ActionReferenceRecord& reference) const
{
    std::string text = "[";
    for (size_t i = 0; i < reference.elements.size(); ++i) {
        const ActionReferenceElement& e = reference.elements[i];
        if (i)
            text += " > ";
        text += Code(e.desiredClass);
        // The form decides what value means: an enum value, an identifier, an index, an offset or
        // a property key.
        switch (e.form) {
        case formClass: text += " class"; break;
        case formEnumerated: text += ' ' + Code(e.enumType) + ' ' + Code(e.value); break;
        case formIdentifier: text += " id " + std::to_string(e.value); break;
        case formIndex: text += " index " + std::to_string(e.value); break;
        case formName: text += " name \"" + e.name + '"'; break;
        // The value is stored unsigned; without the cast an offset of -1 would print as
        // 4294967295.
        case formOffset: text += " offset " + std::to_string(static_cast<int32_t>(e.value)); break;
        case formProperty: text += " prop " + Code(e.value); break;
        default: text += " ?"; break;
        }
    }
    return text + "]";
}

std::string DescriptorText::Descriptor(const ActionDescriptorRecord& descriptor) const
{
    std::string text = "{";
    for (size_t i = 0; i < descriptor.items.size(); ++i) {
        const DescriptorItem& item = descriptor.items[i];
        if (i)
            text += ", ";
        text += Code(item.key) + ": " + Value(item);
    }
    return text + "}";
}

std::string DescriptorText::Value(const DescriptorItem& item) const
{
    // A stream drops trailing zeros, so 2.5 prints as 2.5, where std::to_string would give
    // 2.500000.
    auto number = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    // Takes the four characters between the quotes, 'long' becoming long. This relies on the type
    // being a printable code without an entry in the map.
    const std::string type = Code(item.type).substr(1, 4) + ' ';
    // Null objects and references print like empty ones. Raw bytes are printed as characters,
    // which makes an alias readable as its path.
    return type + std::visit(Overloaded{
                                 [](int32_t v) { return std::to_string(v); },
                                 [&](double v) { return number(v); },
                                 [&](const DescriptorUnitFloat& v) { return Code(v.unit) + ' ' + number(v.value); },
                                 [](const std::string& v) { return '"' + v + '"'; },
                                 [](bool v) { return std::string(v ? "true" : "false"); },
                                 [&](const DescriptorObject& v) {
                                     return Code(v.classID) + ' ' +
                                            (v.descriptor ? Descriptor(*v.descriptor) : std::string("{}"));
                                 },
                                 [&](const DescriptorEnumerated& v) { return Code(v.type) + ' ' + Code(v.value); },
                                 [&](const DescriptorReference& v) {
                                     return v ? Reference(*v) : std::string("[]");
                                 },
                                 [&](const DescriptorClass& v) { return Code(v.classID); },
                                 [](const std::vector<uint8_t>& v) {
                                     return '"' + std::string(v.begin(), v.end()) + '"';
                                 },
                                 [](int64_t v) { return std::to_string(v); },
                             },
                             item.value);
}
