#pragma once

#include <cstdint>
#include <vector>

#include "ZarvelPluginInterface.h"
#include "ZarvelUninitialisedAllocator.h"

// A relocatable block of the host. Its bytes move only while it is
// unlocked, so a locked block refuses to change size. The bytes' vector
// clears nothing itself: the calls below clear what a plug-in is given.
struct HandleBlock {
    ZarvelUninitialisedVector<uint8_t> bytes;
    int32_t lockCount = 0;
};

// The handle procedures of the filter record and the handle suite; the
// host's own code (descriptor handles, image buffers, profiles) uses the
// same calls.
class HostHandles {
public:
    static const HandleProcs& Procs();
    static const PSHandleSuite2& Suite();

    // None when the size is refused or memory runs out. Its bytes are 0.
    static Handle New(int32_t size);
    // New, its bytes left as they come: for the host's own buffers that it
    // overwrites whole at once.
    static Handle NewForOverwrite(int32_t size);
    // A new handle holding a copy of the bytes; none as New.
    static Handle NewWithBytes(const uint8_t* data, size_t size);
    static void Dispose(Handle h);
    static int32_t GetSize(Handle h);
    [[nodiscard]] static OSErr SetSize(Handle h, int32_t newSize);
    static void* Lock(Handle h, Boolean moveHigh);
    static void Unlock(Handle h);

    // Live handles and their bytes, for leak checks.
    static int64_t HandleCount();
    static int64_t HandleBytes();
};
