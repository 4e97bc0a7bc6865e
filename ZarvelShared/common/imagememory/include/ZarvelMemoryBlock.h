#pragma once

#include <cstddef>

#include "ZarvelPluginSuites.h"
#include "ZarvelExport.h"

// One block of image memory handed out by ZarvelMemoryAllocator, with the
// source it came from so that it can be given back the same way.
// Destroying a record frees its memory; Reset forgets it without freeing.
class ZARVEL_EXPORT ZarvelMemoryBlock {
public:
    enum Source : int {
        kSourceNone = 0,
        kSourceHostSuite = 1,
        kSourceMemoryMap = 2,
        kSourceHeap = 3,
    };

    ZarvelMemoryBlock() = default;
    virtual ~ZarvelMemoryBlock();
    ZarvelMemoryBlock(const ZarvelMemoryBlock&) = delete;
    ZarvelMemoryBlock& operator=(const ZarvelMemoryBlock&) = delete;

    // Each returns the address or null; every failure is logged here.
    void* AllocFromPS(size_t size, const PSBufferSuite1* suite);
    void* AllocFromMemoryMap(size_t size);
    void* AllocFromSystem(size_t size);

    // 0, or the failure's code (logged).
    [[nodiscard]] int FreeFromPS();
    [[nodiscard]] int FreeFromMemoryMap();
    [[nodiscard]] int FreeFromSystem();
    // Frees through the recorded source and clears the record; on failure
    // the record stays as it was.
    [[nodiscard]] int Free();
    // Clears the record without freeing.
    void Reset();

    void* Address() const { return m_address; }
    size_t Size() const { return m_size; }
    int GetSource() const { return m_source; }

    // The source's name as the log writes it.
    static const char* SourceName(int source);

private:
    void Record(void* address, size_t size, int source, const PSBufferSuite1* suite);

    void* m_address = nullptr;
    size_t m_size = 0;
    int m_source = kSourceNone;
    const PSBufferSuite1* m_suite = nullptr;
};
