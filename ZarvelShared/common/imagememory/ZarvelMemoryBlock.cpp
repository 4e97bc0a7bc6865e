/*
 * Takes one piece of memory from a chosen source and remembers how to give it back. A successful
 * AllocFrom call records address, size, source and suite, and Free uses the recorded source to
 * pick the matching release. A failed release leaves the record intact so Free can be called
 * again, while Reset forgets the memory without freeing it. The destructor frees whatever is still
 * recorded.
 */
#include "ZarvelMemoryBlock.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "ZarvelErrors.h"
#include "ZarvelHugePages.h"
#include "ZarvelMemoryHeadroom.h"

ZarvelMemoryBlock::~ZarvelMemoryBlock()
{
    if (m_address != nullptr)
        (void)Free();  // a failure is already logged
}

const char* ZarvelMemoryBlock::SourceName(int source)
{
    switch (source) {
    case kSourceHostSuite: return "Photoshop Memory";
    case kSourceMemoryMap: return "Memory Map";
    case kSourceHeap: return "System Memory";
    default: return "UNKNOWN!";
    }
}

// Overwrites the record without freeing what it held, so a block should be empty before it
// allocates.
void ZarvelMemoryBlock::Record(void* address, size_t size, int source, const PSBufferSuite1* suite)
{
    m_address = address;
    m_size = size;
    m_source = source;
    m_suite = suite;
}

void* ZarvelMemoryBlock::AllocFromPS(size_t size, const PSBufferSuite1* suite)
{
    if (suite == nullptr || suite->New == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return nullptr;
    }
    // The suite speaks in 32-bit sizes; keep to the signed range, which
    // every host's pool accepts, rather than let a bigger request wrap.
    if (size > static_cast<size_t>(INT32_MAX)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return nullptr;
    }
    // The cast cannot lose bits, since the check above limits size to INT32_MAX.
    void* buffer = suite->New(nullptr, static_cast<uint32_t>(size));
    if (buffer == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    Record(buffer, size, kSourceHostSuite, suite);
    return buffer;
}

void* ZarvelMemoryBlock::AllocFromMemoryMap(size_t size)
{
    errno = 0;
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null, so it is translated to the null
    // that callers test for. A size of zero fails here too.
    if (address == MAP_FAILED) {
        if (errno != 0)
            ZARVEL_LOG_EVENT(errno);
        return nullptr;
    }
    Record(address, size, kSourceMemoryMap, nullptr);
    return address;
}

void* ZarvelMemoryBlock::AllocFromSystem(size_t size)
{
    // The headroom is judged before the block is taken: with overcommit a
    // heap request itself says nothing about the memory behind it.
    if (!ZarvelMemoryHeadroom::Allows(size)) {
        ZarvelErrors::LogEntry("ZarvelMemoryBlock::AllocFromSystem> Allocation would not leave enough headroom!\n");
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    // FreeFromSystem hands this address to free(), so Allocate must return memory that free()
    // accepts.
    void* address = ZarvelHugePages::Allocate(size);
    if (address == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    Record(address, size, kSourceHeap, nullptr);
    return address;
}

int ZarvelMemoryBlock::FreeFromPS()
{
    if (m_suite == nullptr || m_suite->Dispose == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // Dispose takes the address of a pointer, so it gets a local copy and m_address is cleared
    // separately.
    void* buffer = m_address;
    m_suite->Dispose(&buffer);
    m_address = nullptr;
    return kZarvelNoError;
}

int ZarvelMemoryBlock::FreeFromMemoryMap()
{
    if (munmap(m_address, m_size) != 0) {
        // Saved before logging, which could itself change errno.
        const int error = errno;
        ZARVEL_LOG_EVENT(error);
        return error;
    }
    m_address = nullptr;
    return kZarvelNoError;
}

int ZarvelMemoryBlock::FreeFromSystem()
{
    free(m_address);
    m_address = nullptr;
    return kZarvelNoError;
}

int ZarvelMemoryBlock::Free()
{
    int result = kZarvelNoError;
    switch (m_source) {
    case kSourceHostSuite: result = FreeFromPS(); break;
    case kSourceMemoryMap: result = FreeFromMemoryMap(); break;
    case kSourceHeap: result = FreeFromSystem(); break;
    // An empty block has no source, so freeing it again does nothing and succeeds.
    default: break;
    }
    if (result != kZarvelNoError) {
        ZARVEL_LOG_EVENT(result);
        return result;
    }
    // Reached after success alone; on failure the address, size and suite are needed for a retry.
    Reset();
    return kZarvelNoError;
}

void ZarvelMemoryBlock::Reset()
{
    Record(nullptr, 0, kSourceNone, nullptr);
}
