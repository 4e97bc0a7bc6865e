// Feeds arbitrary bytes to the property-list parser as a bundle's resource.
#include <cstddef>
#include <cstdint>

#include "PSEntryPoint.h"
#include "PiPLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PiPLProperties properties;
    (void)PiPLParser::Parse(data, size, properties);
    static int ownerTag;
    auto* owner = reinterpret_cast<PSPlugin*>(&ownerTag);
    PiPLParser::AddEntryPoint(owner, data, size);
    PSEntryPoint::RemoveEntries(owner);
    return 0;
}
