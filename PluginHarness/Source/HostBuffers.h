#pragma once

#include <cstdint>

#include "HostHandles.h"
#include "ZarvelPluginInterface.h"

// A buffer of the buffer procedures: a relocatable block and its own lock
// count.
struct BufferRecord {
    Handle block = nullptr;
    int32_t lockCount = 0;
};

// The buffer procedures of the filter record: blocks of image memory within
// the host's 1 GiB space (less the reserve).
class HostBuffers {
public:
    static const BufferProcs& Procs();

    [[nodiscard]] static OSErr Allocate(int32_t size, BufferID* buffer);
    static void* Lock(BufferID buffer, Boolean moveHigh);
    static void Unlock(BufferID buffer);
    static void Free(BufferID buffer);
    static int32_t Space();

    // For the host's own use: the same size keeps the buffer; another frees
    // it and allocates anew when the size is at least 1.
    [[nodiscard]] static OSErr Reallocate(int32_t size, BufferID* buffer);
    static int32_t GetSize(BufferID buffer);

    static int64_t BufferCount();
    static int64_t BufferBytes();
};
