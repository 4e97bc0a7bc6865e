#pragma once

#include <cstdint>

// The host's buffer suite, version 1: memory that the host hands out from
// its own pool. Sizes are signed 32-bit on this interface, so a request
// above INT32_MAX bytes cannot be expressed and is refused by the caller.
// The table belongs to the host; the plug-in only keeps its address.

constexpr int32_t kPSBufferSuiteVersion1 = 1;

struct PSBufferSuite1 {
    // A buffer of at least minimumSize bytes, or null. When requestedSize
    // is given the host may hand out up to that many bytes and writes back
    // what it gave; the allocator passes null (no hint).
    char* (*New)(int32_t* requestedSize, int32_t minimumSize);
    // Gives a buffer back and nulls the caller's pointer.
    void (*Dispose)(char** buffer);
    // The size of a buffer that New handed out.
    int32_t (*GetSize)(char* buffer);
    // The bytes the host could still hand out.
    int32_t (*GetSpace)();
};
