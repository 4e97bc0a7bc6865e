#include "HostSuites.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "BasicSuite.h"
#include "HostMemoryLimit.h"
#include "PSColorServices.h"
#include "PSPlugin.h"

namespace {

// Blocks handed out by the buffer suite and their sizes. The image-memory
// allocator may call from a worker thread.
struct BufferBlocks {
    std::mutex lock;
    std::unordered_map<void*, uint32_t> sizes;
};

BufferBlocks& Blocks()
{
    static BufferBlocks blocks;
    return blocks;
}

// Without a requested size the minimum is what is wanted.
void* NewBuffer(uint32_t* requestedSize, uint32_t minimumSize)
{
    // Ask for the size wanted, then the minimum, within the host's space.
    for (uint32_t size : {requestedSize ? *requestedSize : minimumSize, minimumSize}) {
        if (size == 0 || !HostMemoryLimit::Allows(size))
            continue;
        if (void* block = std::malloc(size)) {
            std::lock_guard guard(Blocks().lock);
            Blocks().sizes[block] = size;
            if (requestedSize)
                *requestedSize = size;
            return block;
        }
    }
    return nullptr;
}

void DisposeBuffer(void** buffer)
{
    if (!buffer || !*buffer)
        return;
    {
        std::lock_guard guard(Blocks().lock);
        if (Blocks().sizes.erase(*buffer) == 0)
            return;  // not one of ours: never free it
    }
    std::free(*buffer);
    *buffer = nullptr;
}

uint32_t GetBufferSize(void* buffer)
{
    std::lock_guard guard(Blocks().lock);
    const auto found = Blocks().sizes.find(buffer);
    return found == Blocks().sizes.end() ? 0 : found->second;
}

uint32_t GetBufferSpace()
{
    return static_cast<uint32_t>(HostMemoryLimit::kSpace);
}

}  // namespace

const PSBufferSuite1& HostSuites::BufferSuite()
{
    static const PSBufferSuite1 suite = {NewBuffer, DisposeBuffer, GetBufferSize, GetBufferSpace};
    return suite;
}

void HostSuites::Install()
{
    static const bool installed = [] {
        return BasicSuite::Provide(kSPPluginsSuiteName, &PSPlugin::PluginsSuite()) &&
               BasicSuite::Provide(kSPAccessSuiteName, &PSPlugin::AccessSuite()) &&
               BasicSuite::Provide(kPSBufferSuiteName, &BufferSuite()) &&
               BasicSuite::Provide(kPSColorSpaceSuiteName, &PSColorServices::Suite());
    }();
    static_cast<void>(installed);
}
