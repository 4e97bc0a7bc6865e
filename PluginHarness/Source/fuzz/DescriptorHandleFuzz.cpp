// Feeds arbitrary bytes to the descriptor-handle parser; whatever parses
// must serialise back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DescriptorCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<ActionDescriptorRecord> descriptor;
    if (DescriptorCodec::Parse(data, size, descriptor) != kSPNoError)
        return 0;
    const std::vector<uint8_t> bytes = DescriptorCodec::Serialise(*descriptor);
    if (bytes != std::vector<uint8_t>(data, data + size))
        std::abort();
    return 0;
}
