/*
 * Allocates resizable byte blocks behind handles and offers the same operations to callers as two
 * procedure tables. Each creation path ends in NewForOverwrite, which asks HostMemoryLimit first;
 * SetSize asks again for the new size. Two atomic counters follow the live handles and their
 * bytes, so a size change has to go through SetSize to keep them right.
 */
#include "HostHandles.h"

#include <atomic>
#include <cstring>
#include <new>

#include "HostMemoryLimit.h"

namespace {

std::atomic<int64_t> sHandleCount{0};
std::atomic<int64_t> sHandleBytes{0};

void SuiteSetLock(Handle h, Boolean lock, void** address, Boolean* oldLock)
{
    // Read before the lock changes, so the caller gets the state it may want to restore.
    if (oldLock)
        *oldLock = h && h->lockCount > 0;
    if (lock) {
        void* p = HostHandles::Lock(h, false);
        if (address)
            *address = p;
    } else {
        HostHandles::Unlock(h);
        if (address)
            *address = nullptr;
    }
}

void RecoverSpace(int32_t) {}

}  // namespace

Handle HostHandles::New(int32_t size)
{
    Handle h = NewForOverwrite(size);
    if (h && size > 0)
        std::memset(h->bytes.data(), 0, static_cast<size_t>(size));
    return h;
}

Handle HostHandles::NewForOverwrite(int32_t size)
{
    // Allows also refuses negative sizes, so the cast to size_t below cannot wrap.
    if (!HostMemoryLimit::Allows(size))
        return nullptr;
    try {
        auto* h = new HandleBlock;
        h->bytes.resize(static_cast<size_t>(size));
        ++sHandleCount;
        sHandleBytes += size;
        return h;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Handle HostHandles::NewWithBytes(const uint8_t* data, size_t size)
{
    // A larger size would not survive the narrowing to int32_t.
    if (size > static_cast<size_t>(INT32_MAX))
        return nullptr;
    Handle h = NewForOverwrite(static_cast<int32_t>(size));
    if (h && size)
        std::memcpy(h->bytes.data(), data, size);
    return h;
}

void HostHandles::Dispose(Handle h)
{
    if (!h)
        return;
    --sHandleCount;
    // The size must be read before the block is deleted.
    sHandleBytes -= static_cast<int64_t>(h->bytes.size());
    delete h;
}

int32_t HostHandles::GetSize(Handle h)
{
    return h ? static_cast<int32_t>(h->bytes.size()) : 0;
}

OSErr HostHandles::SetSize(Handle h, int32_t newSize)
{
    if (!h)
        return kParamErr;
    if (!HostMemoryLimit::Allows(newSize))
        return kMemFullErr;
    const auto oldSize = static_cast<int64_t>(h->bytes.size());
    // An unchanged size succeeds even on a locked handle, since nothing moves.
    if (newSize == oldSize)
        return 0;
    // Resizing may move the bytes under a plug-in that holds their address.
    if (h->lockCount > 0)
        return kMemFullErr;
    try {
        h->bytes.resize(static_cast<size_t>(newSize));
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
    // Growing from 10 to 16 bytes clears bytes 10 to 15 and keeps the first 10.
    if (newSize > oldSize)
        std::memset(h->bytes.data() + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    // A shrink adds a negative difference, which lowers the total.
    sHandleBytes += newSize - oldSize;
    return 0;
}

void* HostHandles::Lock(Handle h, Boolean)
{
    if (!h)
        return nullptr;
    // Locks nest: after two calls, two Unlocks are needed before SetSize may change the size.
    ++h->lockCount;
    return h->bytes.data();
}

void HostHandles::Unlock(Handle h)
{
    // A surplus Unlock is ignored, so the count never drops below zero.
    if (h && h->lockCount > 0)
        --h->lockCount;
}

int64_t HostHandles::HandleCount()
{
    return sHandleCount;
}

int64_t HostHandles::HandleBytes()
{
    return sHandleBytes;
}

const HandleProcs& HostHandles::Procs()
{
    static const HandleProcs procs = {1, 7, New, Dispose, GetSize, SetSize, Lock, Unlock, RecoverSpace};
    return procs;
}

const PSHandleSuite2& HostHandles::Suite()
{
    static const PSHandleSuite2 suite = {New, Dispose, SuiteSetLock, GetSize, SetSize, RecoverSpace};
    return suite;
}
