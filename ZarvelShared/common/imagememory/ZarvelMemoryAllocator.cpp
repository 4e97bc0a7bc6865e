/*
 * Hands out memory from the heap, an anonymous memory map or the host's buffer suite through one
 * process-wide instance. Alloc creates that instance on demand, lets a ZarvelMemoryBlock take the
 * memory, and files the block in m_blockMap under its address. Free and GetBufSize find the block
 * again by the same address, so callers must pass back exactly what Alloc returned. Release frees
 * what is still recorded and deletes the instance, whereas Reset keeps the instance and drops the
 * records without freeing their memory.
 */
#include "ZarvelMemoryAllocator.h"

#include <cstdint>
#include <mutex>
#include <new>

#include "ZarvelErrors.h"

// Owning raw pointer: Init fills it, Release deletes it, and both do so under AllocatorLock.
ZarvelMemoryAllocator* ZarvelMemoryAllocator::m_singletonInstance = nullptr;

namespace {

// Guards the singleton pointer and its block map; memory itself is taken
// and given back outside the lock.
std::mutex& AllocatorLock()
{
    // Built on first use, so code running during static initialisation can already lock it.
    static std::mutex lock;
    return lock;
}

} // namespace

// Blocks are emptied before the map goes, because ~ZarvelMemoryBlock would otherwise free memory
// that callers may still be using.
ZarvelMemoryAllocator::~ZarvelMemoryAllocator()
{
    for (auto& entry : m_blockMap)
        if (entry.second)
            entry.second->Reset();
}

bool ZarvelMemoryAllocator::IsInitialised()
{
    std::lock_guard<std::mutex> guard(AllocatorLock());
    return m_singletonInstance != nullptr;
}

// The first instance wins. If one already exists, the call still succeeds and the allocator passed
// in is destroyed with the parameter. Passing null makes a default instance.
int ZarvelMemoryAllocator::Init(std::unique_ptr<ZarvelMemoryAllocator> allocator)
{
    std::lock_guard<std::mutex> guard(AllocatorLock());
    if (m_singletonInstance != nullptr)
        return kZarvelNoError;
    if (!allocator) {
        allocator.reset(new (std::nothrow) ZarvelMemoryAllocator);
        if (!allocator) {
            ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
            return kZarvelOutOfMemory;
        }
    }
    m_singletonInstance = allocator.release();
    return kZarvelNoError;
}

// The suite is kept by pointer, not copied, and every block taken from it keeps the same pointer
// for Dispose. It must therefore outlive those blocks. An instance must exist before this call.
int ZarvelMemoryAllocator::SetPSBufferSuite(const PSBufferSuite1* suite)
{
    std::lock_guard<std::mutex> guard(AllocatorLock());
    if (m_singletonInstance == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    m_singletonInstance->m_suite = suite;
    return kZarvelNoError;
}

void* ZarvelMemoryAllocator::Alloc(size_t size, int source)
{
    // Init takes the same non-recursive lock, so it has to run before this function locks
    // anything.
    if (Init() != kZarvelNoError) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    // Copied out under the lock so the allocation below can run without it. A null suite matters
    // only if the host suite is actually tried.
    const PSBufferSuite1* suite = nullptr;
    {
        std::lock_guard<std::mutex> guard(AllocatorLock());
        if (m_singletonInstance != nullptr)
            suite = m_singletonInstance->m_suite;
    }

    auto block = std::unique_ptr<ZarvelMemoryBlock>(new (std::nothrow) ZarvelMemoryBlock);
    if (!block) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    void* address = nullptr;
    switch (source) {
    case kHostSuite: address = block->AllocFromPS(size, suite); break;
    case kMemoryMap: address = block->AllocFromMemoryMap(size); break;
    case kHeap: address = block->AllocFromSystem(size); break;
    // Tries the heap, then a memory map, then the host. A failed attempt leaves the block
    // unrecorded, so the same block object can serve the next source.
    case kAny:
        address = block->AllocFromSystem(size);
        if (address == nullptr)
            address = block->AllocFromMemoryMap(size);
        if (address == nullptr)
            address = block->AllocFromPS(size, suite);
        break;
    default:
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return nullptr;
    }
    if (address == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }

    // The guard is declared after block, so on the early return below the lock is dropped first
    // and block then frees its memory outside it.
    std::lock_guard<std::mutex> guard(AllocatorLock());
    if (m_singletonInstance == nullptr) {
        // Released while the block was being taken: nobody could free it.
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return nullptr;
    }
    try {
        m_singletonInstance->m_blockMap.emplace(address, std::move(block));
    } catch (const std::bad_alloc&) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;  // the block's record frees the memory
    }
    return address;
}

int ZarvelMemoryAllocator::Free(void* address)
{
    std::unique_ptr<ZarvelMemoryBlock> block;
    {
        std::lock_guard<std::mutex> guard(AllocatorLock());
        if (m_singletonInstance == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
        auto& map = m_singletonInstance->m_blockMap;
        // Null takes the same path as an unknown address. A second Free of one address also ends
        // here, since the first call erased the entry.
        const auto found = address != nullptr ? map.find(address) : map.end();
        if (found == map.end() || !found->second) {
            ZARVEL_LOG_EVENT(kZarvelBadArgument);
            return kZarvelBadArgument;
        }
        // Taking the record out under the lock means that of two threads freeing one address, just
        // one gets the block.
        block = std::move(found->second);
        map.erase(found);
    }
    const int result = block->Free();
    if (result != kZarvelNoError) {
        // The memory is still there: keep its record so that it can be retried.
        std::lock_guard<std::mutex> guard(AllocatorLock());
        // If the instance was released meanwhile there is no map to return to, so the block is
        // emptied to stop its destructor from trying again.
        if (m_singletonInstance != nullptr)
            m_singletonInstance->m_blockMap.emplace(address, std::move(block));
        else
            block->Reset();
    }
    return result;
}

// Reports the size that was asked for, without any rounding by the source. Zero means an unknown
// address or no instance.
size_t ZarvelMemoryAllocator::GetBufSize(const void* address)
{
    std::lock_guard<std::mutex> guard(AllocatorLock());
    if (m_singletonInstance == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return 0;
    }
    const auto& map = m_singletonInstance->m_blockMap;
    const auto found = address != nullptr ? map.find(const_cast<void*>(address)) : map.end();
    if (found == map.end() || !found->second) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return 0;
    }
    return found->second->Size();
}

// Forgets the suite and all blocks but leaves their memory allocated. Those addresses are unknown
// to Free and GetBufSize afterwards.
void ZarvelMemoryAllocator::Reset()
{
    std::lock_guard<std::mutex> guard(AllocatorLock());
    if (m_singletonInstance == nullptr)
        return;
    m_singletonInstance->m_suite = nullptr;
    for (auto& entry : m_singletonInstance->m_blockMap)
        if (entry.second)
            entry.second->Reset();
    m_singletonInstance->m_blockMap.clear();
}

// Unlike Free, this gives memory back while holding the lock. Blocks still in the map are logged
// as unreleased before they are freed.
int ZarvelMemoryAllocator::Release()
{
    std::lock_guard<std::mutex> guard(AllocatorLock());
    if (m_singletonInstance == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    auto& map = m_singletonInstance->m_blockMap;
    for (auto& [address, block] : map) {
        // Shortened to 32 bits for the log alone: 0x7f0012345678 is printed as 0x12345678.
        const auto key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
        if (!block) {
            ZarvelErrors::LogEntry("ZarvelMemoryAllocator::Release> Blockmap contains a NULL block! key: 0x%08x, blockMap size: %d\n",
                                   key, static_cast<int>(map.size()));
            continue;
        }
        ZarvelErrors::LogEntry("ZarvelMemoryAllocator::Release> Memory block not released! Address: 0x%08x, Size: %d bytes, Source: %s\n",
                               key, static_cast<int>(block->Size()), ZarvelMemoryBlock::SourceName(block->GetSource()));
        (void)block->Free();  // a failure is logged; the destructor then forgets it
        block->Reset();
    }
    delete m_singletonInstance;
    m_singletonInstance = nullptr;
    return kZarvelNoError;
}
