#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "ZarvelPluginSuites.h"
#include "ZarvelExport.h"
#include "ZarvelMemoryBlock.h"

// The process-wide allocator of image memory. It hands out big blocks from
// the host's buffer suite, an anonymous memory map or the heap, records
// each by its address and takes it back by address alone. Every operation
// is static and works on the singleton; the singleton and its block map
// are guarded by one lock, so the main thread and a worker may allocate
// and free at the same time.
class ZARVEL_EXPORT ZarvelMemoryAllocator {
public:
    // Sources as callers name them in Alloc.
    enum AllocSource : int {
        kHostSuite = 1,
        kMemoryMap = 2,
        kHeap = 3,
        kAny = 4,  // heap, then memory map, then host suite
    };

    ZarvelMemoryAllocator() = default;
    // Discards the records without freeing their memory.
    virtual ~ZarvelMemoryAllocator();
    ZarvelMemoryAllocator(const ZarvelMemoryAllocator&) = delete;
    ZarvelMemoryAllocator& operator=(const ZarvelMemoryAllocator&) = delete;

    // Makes the singleton unless one exists (then nothing changes and the
    // given allocator is dropped); null makes a new empty one.
    [[nodiscard]] static int Init(std::unique_ptr<ZarvelMemoryAllocator> allocator = nullptr);
    [[nodiscard]] static int SetPSBufferSuite(const PSBufferSuite1* suite);
    // The block's address, or null (failures are logged).
    static void* Alloc(size_t size, int source);
    [[nodiscard]] static int Free(void* address);
    // The recorded size, or 0 (logged) for an unknown address.
    static size_t GetBufSize(const void* address);
    // Forgets the suite and every record without freeing any memory.
    static void Reset();
    // Frees and reports every block still recorded, then destroys the
    // singleton.
    [[nodiscard]] static int Release();

    // Whether the singleton exists.
    static bool IsInitialised();

private:
    std::map<void*, std::unique_ptr<ZarvelMemoryBlock>> m_blockMap;
    const PSBufferSuite1* m_suite = nullptr;

    static ZarvelMemoryAllocator* m_singletonInstance;
};
