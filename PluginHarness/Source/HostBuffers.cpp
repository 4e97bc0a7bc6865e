/*
 * Hands out buffers that each wrap one host handle, and keeps running totals of their number and
 * bytes in two atomics. Procs exposes the same functions to plug-ins as a table, so both sides
 * share the totals.
 */
#include "HostBuffers.h"

#include <atomic>
#include <new>

#include "HostMemoryLimit.h"

namespace {
std::atomic<int64_t> sBufferCount{0};
std::atomic<int64_t> sBufferBytes{0};
}  // namespace

OSErr HostBuffers::Allocate(int32_t size, BufferID* buffer)
{
    if (!buffer)
        return kParamErr;
    *buffer = nullptr;
    if (!HostMemoryLimit::Allows(size))
        return kMemFullErr;
    auto* record = new (std::nothrow) BufferRecord;
    if (!record)
        return kMemFullErr;
    record->block = HostHandles::New(size);
    if (!record->block) {
        delete record;
        return kMemFullErr;
    }
    ++sBufferCount;
    sBufferBytes += size;
    *buffer = record;
    return 0;
}

void* HostBuffers::Lock(BufferID buffer, Boolean moveHigh)
{
    if (!buffer)
        return nullptr;
    ++buffer->lockCount;
    return HostHandles::Lock(buffer->block, moveHigh);
}

void HostBuffers::Unlock(BufferID buffer)
{
    if (!buffer)
        return;
    // Only the last unlock reaches the block: after two locks the first call leaves 1 and does
    // nothing more, the second leaves 0 and drains the block's own count. A surplus unlock is
    // reset from -1 to 0.
    if (--buffer->lockCount <= 0) {
        buffer->lockCount = 0;
        while (buffer->block && buffer->block->lockCount > 0)
            HostHandles::Unlock(buffer->block);
    }
}

void HostBuffers::Free(BufferID buffer)
{
    if (!buffer)
        return;
    --sBufferCount;
    // The size must be read before Dispose releases the block.
    sBufferBytes -= HostHandles::GetSize(buffer->block);
    HostHandles::Dispose(buffer->block);
    delete buffer;
}

int32_t HostBuffers::Space()
{
    return static_cast<int32_t>(HostMemoryLimit::kSpace);
}

OSErr HostBuffers::Reallocate(int32_t size, BufferID* buffer)
{
    if (!buffer)
        return kParamErr;
    if (*buffer && GetSize(*buffer) == size)
        return 0;
    // Contents are not carried over, and if Allocate then fails the caller holds null, the old
    // buffer being gone.
    Free(*buffer);
    *buffer = nullptr;
    return size >= 1 ? Allocate(size, buffer) : 0;
}

int32_t HostBuffers::GetSize(BufferID buffer)
{
    return buffer ? HostHandles::GetSize(buffer->block) : 0;
}

int64_t HostBuffers::BufferCount()
{
    return sBufferCount;
}

int64_t HostBuffers::BufferBytes()
{
    return sBufferBytes;
}

const BufferProcs& HostBuffers::Procs()
{
    static const BufferProcs procs = {2, 5, Allocate, Lock, Unlock, Free, Space};
    return procs;
}
